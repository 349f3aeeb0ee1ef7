#pragma once
// A connection over the unixODBC driver manager. Text goes in and out as
// UTF-8 (see OdbcSession.h), so names and values keep every character.

#include "clsSQLConn.h"

#include <memory>

struct OdbcSession;

class clsOdbcConn : public clsSQLConn {
public:
    clsOdbcConn();
    ~clsOdbcConn() override;
    clsOdbcConn(const clsOdbcConn&) = delete;
    clsOdbcConn& operator=(const clsOdbcConn&) = delete;

    // Connects without prompting; a refused connection raises 40002 with the
    // driver manager's diagnostics.
    void EstablishConnection(const QString& connect);

    bool IsOpen() const override;
    void Close() override;
    QString Connect() const override; // the completed connect string
    QString Name() const override;    // the data source name, "" without one
    std::unique_ptr<clsSQLResultset> OpenResultset(const QString& sql, int type = rdOpenForwardOnly) override;

private:
    std::shared_ptr<OdbcSession> m_session;
    QString m_connect;
    QString m_name;
};
