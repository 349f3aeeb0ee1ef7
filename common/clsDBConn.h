#pragma once
// An open database connection as the program hands it to a schema reader:
// an ODBC connection for the SQL Server reader, an Access file for the Access
// reader. The reader owns it from then on and closes it with the database.

#include <QString>

class clsDBConn {
public:
    virtual ~clsDBConn() = default;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // What the workspace file records to reopen it: the ODBC connect string,
    // the file path of an Access database.
    virtual QString Connect() const = 0;
};
