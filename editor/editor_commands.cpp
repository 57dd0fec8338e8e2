#include "editor/editor_commands.h"

#include "canvas/draw_canvas.h"
#include "editor/formula_editor.h"
#include "model/chaos_game.h"
#include "model/transformation_file.h"
#include "platform/prompter.h"
#include "platform/safe_save.h"
#include "resources/messages.h"

#include <QFile>

#include <sstream>
#include <string>

namespace tamrek::editor {

namespace {

using platform::MessageAnswer;
using platform::MessageIcon;
using platform::Prompter;

// A transformation file is a few kilobytes. Reading stops here, so that a device chosen by
// mistake (an endless one, say) cannot fill the memory; the reader ignores what follows its
// records anyway.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

void showDefaultCanvas(const canvas::RunParameters& parameters, QWidget* owner) {
    DrawCanvas canvas(parameters, owner);
    canvas.exec();
}

platform::FileChooserRequest dataFileRequest(platform::FileChooserKind kind,
                                             const QString& initialName) {
    return {kind, QString::fromUtf8(messages::DataFileFilter),
            QString::fromUtf8(messages::DataFileExtension), initialName};
}

} // namespace

EditorCommands::EditorCommands(FormulaEditor& editor)
    : editor_(editor), canvasOpener_(showDefaultCanvas) {}

bool EditorCommands::offerSave() {
    if (editor_.state().changeCount == 0) {
        return true;
    }
    const MessageAnswer answer = Prompter::current().showMessage(
        &editor_, QString::fromUtf8(messages::ChangePrompt), MessageIcon::Question);
    if (answer != MessageAnswer::Yes) {
        return true;
    }
    saveWithDialog();
    return false;
}

bool EditorCommands::saveWithDialog() {
    EditorState& state = editor_.state();
    Prompter& prompter = Prompter::current();
    const auto chosen = prompter.chooseFile(
        &editor_, dataFileRequest(platform::FileChooserKind::Save, state.fileName));
    if (!chosen) {
        return false;
    }
    state.fileName = chosen->name;

    std::ostringstream text;
    const int written = model::writeTransformationFile(state.set, text);
    const std::string bytes = text.str();
    // A failed save leaves the old file as it was.
    const bool saved = platform::saveWholeFile(chosen->path, QByteArrayView(bytes));
    if (!saved) {
        prompter.showMessage(&editor_, QString::fromUtf8(messages::SaveCannotOpen),
                             MessageIcon::Error);
        return false;
    }
    prompter.showMessage(&editor_, QString::asprintf(messages::SaveDoneFormat, written),
                         MessageIcon::Information);
    state.changeCount = 0;
    return true;
}

QString EditorCommands::makeDocumentName() {
    EditorState& state = editor_.state();
    if (!state.fileName.isEmpty()) {
        return state.fileName;
    }
    return QString::asprintf(messages::UnnamedDocumentFormat, state.unnamedCount++);
}

void EditorCommands::run() {
    // Enter runs while a field may still hold what the user typed: the run uses what is shown.
    editor_.commitFocusedField();
    const EditorState& state = editor_.state();
    const model::RunCheck check = model::checkRun(state.set, state.firstPoint, state.lastPoint);
    if (check != model::RunCheck::Passed) {
        Prompter::current().showMessage(&editor_,
                                        QString::fromStdString(messages::runCheckMessage(check)),
                                        MessageIcon::Warning);
        return;
    }
    startRun();
}

void EditorCommands::startRun() {
    EditorState& state = editor_.state();
    canvas::RunParameters parameters;
    parameters.transformationSet = &state.set;
    parameters.startX = state.startX;
    parameters.startY = state.startY;
    parameters.firstPoint = state.firstPoint;
    parameters.lastPoint = state.lastPoint;
    parameters.unitFrame = state.unitFrame;
    parameters.documentName = makeDocumentName();
    parameters.colorFeatures = state.colorFeatures;
    // The bounds pre-pass draws its choices from the table, so the table comes first.
    model::buildSelectionTable(state.set);
    {
        const platform::WaitCursor wait;
        parameters.bounds = model::computeBounds(state.set, state.firstPoint, state.lastPoint,
                                                 state.unitFrame, state.startX, state.startY);
    }
    if (canvasOpener_) {
        canvasOpener_(parameters, &editor_);
    }
}

void EditorCommands::clear() {
    if (!offerSave()) {
        return;
    }
    EditorState& state = editor_.state();
    state.set.reset();
    editor_.selectFirstFormula();
    state.changeCount = 0;
    state.fileName.clear();
}

void EditorCommands::load() {
    if (!offerSave()) {
        return;
    }
    EditorState& state = editor_.state();
    Prompter& prompter = Prompter::current();
    const auto chosen = prompter.chooseFile(
        &editor_, dataFileRequest(platform::FileChooserKind::Open, state.fileName));
    if (!chosen) {
        return;
    }
    state.fileName = chosen->name;

    QFile file(chosen->path);
    QByteArray bytes;
    bool opened = file.open(QIODevice::ReadOnly);
    if (opened) {
        bytes = file.read(MaxFileBytes);
        opened = file.error() == QFileDevice::NoError;
    }
    if (!opened) {
        prompter.showMessage(&editor_, QString::fromUtf8(messages::LoadCannotOpen),
                             MessageIcon::Error);
    } else {
        std::istringstream text(
            std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        const int read = model::readTransformationFile(state.set, text);
        if (read < 0) {
            prompter.showMessage(&editor_, QString::fromUtf8(messages::LoadFormatError),
                                 MessageIcon::Error);
        } else {
            prompter.showMessage(&editor_, QString::asprintf(messages::LoadDoneFormat, read),
                                 MessageIcon::Information);
        }
    }
    editor_.selectFirstFormula();
    state.changeCount = 0;
}

void EditorCommands::save() {
    Prompter::current().showMessage(&editor_, QString::fromUtf8(messages::SaveNotice),
                                    MessageIcon::Information);
    saveWithDialog();
}

void EditorCommands::exit() {
    editor_.commitFocusedField();
    if (offerSave()) {
        editor_.accept();
    }
}

} // namespace tamrek::editor
