// An ODBC driver for the tests that refuses every connection as some drivers
// do (the MDB Tools driver among them): the SQLSTATE buffer of its diagnostic
// record begins with a NUL byte.
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr char kMessage[] = "Could not find DSN nor DBQ in connect string";
}

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE* output) {
    *output = std::calloc(1, 16);
    return *output ? SQL_SUCCESS : SQL_ERROR;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT, SQLHANDLE handle) {
    std::free(handle);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                   SQLUSMALLINT) {
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
                                SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    if (record != 1)
        return SQL_NO_DATA;
    if (state)
        std::memcpy(state, "\0" "0000", 6);
    if (native)
        *native = 1;
    if (message && capacity > 0) {
        std::strncpy(reinterpret_cast<char*>(message), kMessage, size_t(capacity));
        message[capacity - 1] = 0;
    }
    if (length)
        *length = SQLSMALLINT(std::strlen(kMessage));
    return SQL_SUCCESS;
}

} // extern "C"
