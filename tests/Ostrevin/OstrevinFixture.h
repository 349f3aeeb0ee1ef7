#pragma once
// A data folder of the test's own (so every test starts without "sf.qms"),
// scripted message boxes, and direct access to the smart-field database
// apart from the code under test.

#include "Err.h"
#include "ScriptedMsgBox.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

class OstrevinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDataDir = qgetenv("QUILLMAKER_DATA_DIR");
        qputenv("QUILLMAKER_DATA_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("QUILLMAKER_DATA_DIR", m_oldDataDir); }

    QString Dir() const { return m_dir.path(); }
    QString DbPath() const { return m_dir.filePath("sf.qms"); }

    // Runs one statement on sf.qms; the rows of a SELECT, each a list of values.
    QList<QVariantList> Sql(const QString& sql, const QVariantList& values = {}) {
        QList<QVariantList> rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(DbPath());
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
            for (const auto& v : values)
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << qPrintable(q.lastError().text());
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                rows << row;
            }
        }
        QSqlDatabase::removeDatabase("fixture");
        return rows;
    }
    qint64 Count(const QString& table) {
        return Sql("SELECT count(*) FROM " + table).value(0).value(0).toLongLong();
    }
    // Everything stored, for comparing before and after a failed change.
    QList<QVariantList> Snapshot() {
        return Sql("SELECT 'sf', sf_name, sf_help, sf_custom FROM tb_smart_flds "
                   "UNION ALL SELECT 'tr', sf_name, sf_data_type, sf_trans FROM tb_sf_data_trans "
                   "UNION ALL SELECT 'dt', data_type, NULL, NULL FROM tb_data_types");
    }

    static qint32 ErrorOf(const std::function<void()>& f, QString* description = nullptr) {
        try {
            f();
        } catch (const Err& e) {
            if (description)
                *description = e.Description();
            return e.Number();
        }
        return 0;
    }

    ScriptedMsgBox msgs;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataDir;
};
