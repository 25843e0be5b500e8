// The sectioned file container that parameter files and scope files share: a 16-byte file
// code block, a table of sections named by signed 16-bit ids (SID) with their start
// offsets (SADDR) and sizes (SSIZE), and a 16-byte head in front of every section.
//
// The base owns the open stream and the in-memory section table. It opens and closes the
// file, reads the file code block, finds and seeks sections by SID (always the first entry
// with that SID), checks the position against the table and writes zero padding. Which
// sections a file holds and what their bodies carry belongs to the derived formats, which
// plan and fill vBlockInfo themselves.
//
// Failures never leave an operation: its text goes to strLastErr and, with the time, to the
// main window's message pane, and the result is false.
#pragma once
#include "param/Kvr_Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One entry of the in-memory section table (SSIZE before SADDR, unlike the stored entry).
struct PARAM_FILE_BLOCK_INFO {
    int16_t SID = 0;
    int32_t SSIZE = 0;
    uint32_t SADDR = 0;
    uint32_t Reserved = 0;
};

class CKvr_FILE_Block_Base {
public:
    CKvr_FILE_Block_Base() = default;
    // Closes the file; the table goes with the object. Virtual as a safe form, so that a
    // derived file deleted through its base still closes its own stream.
    virtual ~CKvr_FILE_Block_Base();
    CKvr_FILE_Block_Base(const CKvr_FILE_Block_Base&) = delete;
    CKvr_FILE_Block_Base& operator=(const CKvr_FILE_Block_Base&) = delete;

    // Closes any open file first; true when the named file is open in the given stdio mode
    // ("rb", "wb", ...). A file that cannot be opened gives false without a failure text.
    // In mode "rb" a file of up to 64 MiB is read whole at the open and read from memory.
    bool Open_File(const std::string& name, const std::string& mode);
    // Closes any open file first, then reads the given bytes as the file (read only).
    bool Open_Memory(std::string bytes);
    // Closes any open file first, then uses the given stream as the file (memory streams
    // for writers under test).
    bool Open_Stream(std::unique_ptr<Kvr_Stream> stream);
    // True at once without a file; a failed close fails with "Parameter File Close Error !"
    // and forgets the stream all the same.
    bool Close_File();

    // Reads the eight words of the file code block into sFileCode and closes the file.
    bool Read_File_Code(const std::string& name);
    // The same over bytes in memory.
    bool Read_File_Code_Memory(std::string bytes);

    bool Seek_To_Section(int sid);
    bool Is_Section_Exist(int sid) const;
    bool Get_Section_Addr(int sid, int64_t& addr);
    // The first entry with this SID, or null.
    const PARAM_FILE_BLOCK_INFO* Find_Block_Info(int sid) const;

    bool Chk_Section_Start(int sid);
    bool Chk_File_Pos(int64_t expected);
    bool Chk_Section_Offset(int sid, int64_t offset);

    // count zero bytes, one byte per write; count <= 0 writes nothing.
    bool Write_Blank(int count);
    // count zero bytes in one write; a negative count fails with "ByteSize <0 !".
    virtual bool Write_Blank_Bytes(int count);

    // The open stream (null without a file), for the derived formats' field reads.
    Kvr_Stream* Stream() const { return pFile.get(); }

    int16_t sFileCodeID = 0;
    int16_t sFileVerID = 0;
    std::unique_ptr<Kvr_Stream> pFile;
    std::vector<PARAM_FILE_BLOCK_INFO> vBlockInfo;
    int16_t sFileCode[8] = {};
    std::string strLastErr;

protected:
    // Keeps the text in strLastErr, posts it to the message pane and returns false.
    bool Fail(const std::string& text);
    // After a failed write: the system's reason the file's stream met (the disk full, the
    // file too large ...) in words on a line of its own below strLastErr, its number after
    // them; nothing when the stream met none.
    void Add_Stream_Reason(int system_error);

private:
    bool Read_File_Code_Open();
};

// The smallest multiple of 16 not below size, and the zero bytes that fill the gap (for
// sizes >= 0). The remainder keeps the sign of size, so a negative size gets no padding.
// Always true.
bool Calc_Alignment_16Bytes_Size(int size, int& aligned, int& padding);

// The stored forms of the table head, a table entry and a section head (16 bytes each),
// as the formats that write them put them on disk: head {SID 0, SSIZE 16 + 16 x SNUM, SNUM,
// 8 blank}, entry {SID, SADDR, SSIZE, 6 blank}, section head {SID, SSIZE, 10 blank}.
std::string Section_Table_Head_Bytes(size_t entries);
std::string Section_Table_Entry_Bytes(const PARAM_FILE_BLOCK_INFO& e);
std::string Section_Head_Bytes(const PARAM_FILE_BLOCK_INFO& e);
