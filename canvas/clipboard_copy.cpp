#include "canvas/clipboard_copy.h"

#include "platform/prompter.h"
#include "resources/messages.h"

#include <QString>

namespace tamrek::canvas {

void copyToClipboard(const QImage& block, QWidget* owner) {
    platform::Prompter& prompter = platform::Prompter::current();
    const auto fail = [&](const char* message) {
        prompter.showMessage(owner, QString::fromUtf8(message), platform::MessageIcon::Error);
    };
    if (!prompter.openClipboard()) {
        fail(messages::ClipboardCannotOpen);
        return;
    }
    if (!prompter.emptyClipboard()) {
        fail(messages::ClipboardCannotEmpty);
        prompter.closeClipboard();
        return;
    }
    if (!prompter.putClipboardImage(block)) {
        fail(messages::ClipboardCannotPut);
        prompter.closeClipboard();
        return;
    }
    prompter.closeClipboard();
}

} // namespace tamrek::canvas
