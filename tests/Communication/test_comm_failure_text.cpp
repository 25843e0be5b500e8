// The sentences of link failure numbers: the base link's numbers (2,000,000 + 1000 x
// function code + 100 x variant + step) and the RTU and serial-thread links' (request
// number x 1000 + step).
#include "Communication/Comm_Failure_Text.h"

#include <gtest/gtest.h>

TEST(CommFailureText, EachStepSaysWhetherTheDriveAnswered)
{
    struct Case {
        int32_t code;
        const char* sentence;
    };
    const Case cases[] = {
        {2003204, "The drive did not answer."},                     // read, RTU, nothing received
        {2003103, "The drive did not answer."},                     // read, ASCII, reading failed
        {2016202, "The request could not be sent to the drive."},   // write N, RTU
        {2006208, "The drive refused the request."},                // an exception reply
        {2003212, "The drive's answer could not be understood."},   // a wrong CRC
        {2003111, "The drive's answer could not be understood."},   // a wrong LRC
        {2003210, "The drive's answer could not be understood."},   // another station
        {2043221, "The drive's answer could not be understood."},   // identification objects
        {2003299, "The link failed unexpectedly."},
        {4003204, "The drive did not answer."},                     // the RTU link: empty reply
        {4003203, "The drive did not answer."},
        {4016208, "The drive refused the request."},
        {4006212, "The drive's answer could not be understood."},
        {4071214, "The drive's answer could not be understood."},
        {4003202, "The request could not be sent to the drive."},
        {3003208, "The drive refused the request."},                // the serial-thread link
        {3003204, "The drive did not answer."},
        {3016202, "The request could not be sent to the drive."},
        {3246205, "The drive's answer could not be understood."},   // an odd byte count
        {3300202, "The request could not be sent to the drive."},   // its raw send
        // A request's base number alone (the request started and did not fail), no number,
        // and numbers of other link classes say nothing.
        {2003200, ""},
        {4003000, ""},
        {3521398, ""},   // the serial-thread link's own thread, no request
        {0, ""},
        {-1, ""},
        {1003204, ""},
        {9990111, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Comm_Failure_Sentence(c.code), c.sentence) << c.code;
        EXPECT_EQ(Comm_Failure_Is_Refusal(c.code), std::string(c.sentence) == "The drive refused the request.") << c.code;
    }
}

TEST(CommFailureText, AFailureTextLeadsWithItsSentenceAndSaysItsWordsOnce)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Reading failed! :Reading failed! :CERR#2003204 ",
         "The drive did not answer.\nReading failed! :CERR#2003204 "},
        {"Read Para Fail : CERR#2003204", "The drive did not answer.\nRead Para Fail : CERR#2003204"},
        {"CMD_write_para_N : CERR#4016208 exception 3", "The drive refused the request.\nCMD_write_para_N : CERR#4016208 exception 3"},
        // The command layer's words move to the first line and are not said again there.
        {"Read Para Fail : The drive did not answer. (CERR#2003204) no answer",
         "The drive did not answer.\nRead Para Fail : CERR#2003204 no answer"},
        {"Reading failed! :Reading failed! :The drive refused the request. (CERR#2006208)",
         "The drive refused the request.\nReading failed! :CERR#2006208"},
        {"Write : The connection to the drive is not open. (CERR#0) The COMM port is not open! caller=2",
         "The connection to the drive is not open.\nWrite : CERR#0 The COMM port is not open! caller=2"},
        // No number, a number without a failed step, a cut number: the words as they are
        // (a repeated lead once).
        {"Reading failed! :Reading failed! :Device is not Online", "Reading failed! :Device is not Online"},
        {"Read Para Fail : CERR#2003200 ", "Read Para Fail : CERR#2003200 "},
        {"Read Para Fail : CERR#", "Read Para Fail : CERR#"},
        {"CERR#99999999999999 x", "CERR#99999999999999 x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Comm_Failure_Explained(c.text), c.shown) << c.text;
}

TEST(CommFailureText, TheCommandLayerSaysTheFailureInWordsWithTheNumberInBrackets)
{
    struct Case {
        int32_t code;
        bool open;
        const char* link_text;
        const char* words;
    };
    const Case cases[] = {
        {2003204, true, "", "The drive did not answer. (CERR#2003204)"},
        {2003204, true, "MB ERR#4:x", "The drive did not answer. (CERR#2003204) MB ERR#4:x"},
        {2006208, true, "exception 3", "The drive refused the request. (CERR#2006208) exception 3"},
        // A link text that begins with the same number does not say it twice; another
        // number stays.
        {2003212, true, "CERR#2003212, bad CRC", "The drive's answer could not be understood. (CERR#2003212) bad CRC"},
        {2003204, true, "CERR#20032041 x", "The drive did not answer. (CERR#2003204) CERR#20032041 x"},
        // A closed link says so, whatever number an earlier request left.
        {2003204, false, "The COMM port is not open! caller=2003100",
         "The connection to the drive is not open. (CERR#2003204) The COMM port is not open! caller=2003100"},
        {0, false, "", "The connection to the drive is not open. (CERR#0)"},
        // A number without a sentence keeps the link's own form.
        {1112020, true, "", "CERR#1112020 "},
        {2003200, true, "x", "CERR#2003200 x"},
    };
    for (const Case& c : cases) EXPECT_EQ(Comm_Failure_Words(c.code, c.open, c.link_text), c.words) << c.code;
}

TEST(CommFailureText, TheWordsComeOutAgainLeavingTheLinksNumber)
{
    struct Case {
        const char* text;
        const char* bare;
    };
    const Case cases[] = {
        {"A : The drive did not answer. (CERR#2003204) b; The drive refused the request. (CERR#2006208)",
         "A : CERR#2003204 b; CERR#2006208"},
        {"Error! x:The link failed unexpectedly. (CERR#2003299)", "Error! x:CERR#2003299"},
        // Not the command layer's form: left as it is.
        {"The drive did not answer. (CERR#)", "The drive did not answer. (CERR#)"},
        {"The drive did not answer. (CERR#12", "The drive did not answer. (CERR#12"},
        {"The drive did not answer. CERR#12", "The drive did not answer. CERR#12"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Comm_Failure_Without_Words(c.text), c.bare) << c.text;
}
