#include "canvas/clipboard_copy.h"

#include "platform/prompter.h"
#include "resources/messages.h"

#include <QString>

namespace tamrek::canvas {

void copyToClipboard(const QImage& block, QWidget* owner) {
    platform::Prompter& prompter = platform::Prompter::current();
    const char* failure = nullptr;
    switch (prompter.copyImage(block)) {
    case platform::ClipboardResult::Copied:
        return;
    case platform::ClipboardResult::CannotOpen:
        failure = messages::ClipboardCannotOpen;
        break;
    case platform::ClipboardResult::CannotEmpty:
        failure = messages::ClipboardCannotEmpty;
        break;
    case platform::ClipboardResult::CannotPut:
        failure = messages::ClipboardCannotPut;
        break;
    }
    if (failure != nullptr) {
        prompter.showMessage(owner, messages::tr(failure), platform::MessageIcon::Error);
    }
}

} // namespace tamrek::canvas
