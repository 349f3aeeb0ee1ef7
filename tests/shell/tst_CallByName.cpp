/*
 * Calls members of a small QObject by their names through CallByName and checks their effects,
 * their results and the error numbers a failed call raises.
 */
#include "CallByName.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {
class Window : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void DemoteItems() { ++demoted; }
    Q_INVOKABLE bool SaveVexa() { return saved = true; }
    Q_INVOKABLE void Rename(const QString& name) { renamed = name; }
    // Set by the members above as the trace that a call reached them.
    int demoted = 0;
    bool saved = false;
    QString renamed;
};

// Turns a call into the number of the Err it throws, or 0 when it throws none, so one comparison
// covers both the error and its kind.
qint32 ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Err& e) {
        return e.Number();
    }
    return 0;
}
} // namespace

TEST(CallByName, CallsMembersByNameWithArgumentsAndResults) {
    Window w;
    CallByName(&w, "DemoteItems");
    CallByName(&w, "Rename", Q_ARG(QString, QStringLiteral("Orders")));
    EXPECT_EQ(w.demoted, 1);
    EXPECT_EQ(w.renamed, QStringLiteral("Orders"));
    EXPECT_TRUE(CallByNameFor<bool>(&w, "SaveVexa"));
    EXPECT_TRUE(HasMember(&w, "SaveVexa"));
    EXPECT_FALSE(HasMember(&w, "SaveTmpl"));
}

TEST(CallByName, AMissingMemberOrObjectIsAnError) {
    Window w;
    EXPECT_EQ(ErrorOf([&] { CallByName(&w, "PromoteItems"); }), 438);
    EXPECT_EQ(ErrorOf([&] { CallByName(&w, "Rename"); }), 438);   // wrong arguments
    EXPECT_EQ(ErrorOf([&] { CallByName(nullptr, "DemoteItems"); }), 91);
}

#include "tst_CallByName.moc"
