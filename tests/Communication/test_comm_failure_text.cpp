// The sentences of link failure numbers: the base link's numbers (2,000,000 + 1000 x
// function code + 100 x variant + step) and the RTU link's (request number x 1000 + step).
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
        // A request's base number alone (the request started and did not fail), no number,
        // and numbers of other link classes say nothing.
        {2003200, ""},
        {4003000, ""},
        {0, ""},
        {-1, ""},
        {1003204, ""},
        {9990111, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Comm_Failure_Sentence(c.code), c.sentence) << c.code;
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
