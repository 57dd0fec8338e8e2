#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace tamrek::test {

// Acts on the next modal dialog of type T once it is shown, from the dialog's own event loop.
// A dialog still open after ten seconds is rejected, so that a fault fails instead of hanging.
template <typename T> class NextModal {
  public:
    explicit NextModal(std::function<void(T&)> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            timer_.stop();
            acted_ = true;
            action_(*dialog);
        });
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a dialog was left open";
                dialog->reject();
            }
        });
        timer_.start(0);
        watchdog_.start(10000);
    }
    ~NextModal() { EXPECT_TRUE(acted_) << "no dialog was shown"; }

  private:
    std::function<void(T&)> action_;
    QTimer timer_;
    QTimer watchdog_;
    bool acted_ = false;
};

} // namespace tamrek::test
