// Turns a link type code into a link object, and frees links.
#pragma once
#include <mutex>

class BASE_COMM;

class COMM_FACTORY {
public:
    // The link class of the type (1 Modbus serial, 2 threaded serial), or null for a type
    // without a class. The caller fills its ComInf and opens it.
    BASE_COMM* Create_Comm(int type);
    // Refuses new requests, waits for a request running on the link to end, closes the
    // link (which stops its thread), waits until no request holds, waits for or references
    // the link, and frees it. Nothing happens for null.
    void Free_Comm(BASE_COMM* link);

private:
    std::mutex Factory_Lock;
};
