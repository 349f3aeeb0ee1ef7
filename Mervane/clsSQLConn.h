#pragma once
// The connection the SQL Server reader talks to: statements in, result sets
// out. clsOdbcConn is the real one; tests script one from fixture files.

#include "clsDBConn.h"
#include "clsSQLResultset.h"

#include <memory>

class clsSQLConn : public clsDBConn {
public:
    ~clsSQLConn() override;
    // Runs the statement; a refused statement raises 40002.
    virtual std::unique_ptr<clsSQLResultset> OpenResultset(const QString& sql, int type = rdOpenForwardOnly) = 0;
    // The data source the connection was made through.
    virtual QString Name() const = 0;
};
