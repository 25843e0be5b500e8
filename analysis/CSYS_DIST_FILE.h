// The analysis file of one Bode line (.dit): the binary form (file code 0x6A31, version
// 0x1003) that the program saves and opens, the text export (file code 0x6A30, version
// 0x1003) and the reader of the older text layout. The object lives for one save or
// open; it keeps only the text of its last failure.
#pragma once
#include <string>

class BODE_DS;

class CSYS_DIST_FILE {
public:
    std::string strErrMsg;

    bool Save_SysDisFileBinary_V1003(const std::string& file_name, const BODE_DS& line);
    bool Open_SysDisFileBinary_V1003_Temp(const std::string& file_name, BODE_DS& line);
    bool Save_SysDisFile_V1003(const std::string& file_name, const BODE_DS& line);
    bool Open_SysDisFile_V1002(const std::string& file_name, BODE_DS& line);
};
