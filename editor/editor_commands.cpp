#include "editor/editor_commands.h"

#include "canvas/draw_canvas.h"
#include "editor/formula_editor.h"
#include "model/chaos_game.h"
#include "model/transformation_file.h"
#include "platform/prompter.h"
#include "platform/safe_save.h"
#include "resources/messages.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <sstream>
#include <string>

namespace tamrek::editor {

namespace {

using platform::MessageAnswer;
using platform::MessageIcon;
using platform::Prompter;

// A transformation file is a few kilobytes. Reading stops here, so that a huge file chosen by
// mistake cannot fill the memory; the reader ignores what follows its
// records anyway.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

// The file's bytes, or nothing when it cannot be read. Only a regular file is opened: a named
// pipe or a device would block the window in open() or read() until someone else acts.
std::optional<QByteArray> readDataFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.read(MaxFileBytes);
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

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

    const std::optional<QByteArray> bytes = readDataFile(chosen->path);
    if (!bytes) {
        prompter.showMessage(&editor_, QString::fromUtf8(messages::LoadCannotOpen),
                             MessageIcon::Error);
    } else {
        std::istringstream text(
            std::string(bytes->constData(), static_cast<std::size_t>(bytes->size())));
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
