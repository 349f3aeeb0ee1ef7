#pragma once
// Acts on modal dialogs as a user would: each step runs on the modal window
// that is up when its turn comes (a dialog left open by a step gets the next
// step too). Steps left over when the script ends fail the test.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    ModalScript() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    ~ModalScript() { EXPECT_TRUE(steps.empty()) << steps.size() << " dialog steps were never reached"; }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    std::deque<Step> steps;
    QStringList seen; // objectName of each window a step ran on

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_idle.invalidate();
            return;
        }
        if (steps.empty()) {
            // A dialog nobody scripted would wait for ever: fail and close it.
            if (!m_idle.isValid())
                m_idle.start();
            else if (m_idle.elapsed() > 5000) {
                ADD_FAILURE() << "unscripted dialog " << modal->objectName().toStdString();
                modal->close();
                m_idle.invalidate();
            }
            return;
        }
        m_idle.invalidate();
        Step step = std::move(steps.front());
        steps.pop_front();
        seen << modal->objectName();
        step(modal);
    }
    QTimer m_timer;
    QElapsedTimer m_idle;
};
