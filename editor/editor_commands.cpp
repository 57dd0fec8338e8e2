#include "editor/editor_commands.h"

#include "canvas/draw_canvas.h"
#include "editor/example_folder.h"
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

EditorCommands::EditorCommands(EditorState& state, EditHistory& history, EditorHost& host)
    : state_(state), history_(history), host_(host), canvasOpener_(showDefaultCanvas) {}

bool EditorCommands::offerSave() {
    if (state_.changeCount == 0) {
        return true;
    }
    const MessageAnswer answer = Prompter::current().showMessage(
        host_.dialogOwner(), QString::fromUtf8(messages::ChangePrompt), MessageIcon::Question);
    if (answer != MessageAnswer::Yes) {
        return true;
    }
    saveWithDialog();
    return false;
}

bool EditorCommands::saveWithDialog() {
    Prompter& prompter = Prompter::current();
    const auto chosen = prompter.chooseFile(
        host_.dialogOwner(), dataFileRequest(platform::FileChooserKind::Save, state_.fileName));
    if (!chosen) {
        return false;
    }
    state_.fileName = chosen->name;

    std::ostringstream text;
    const int written = model::writeTransformationFile(state_.set, text);
    const std::string bytes = text.str();
    // A failed save leaves the old file as it was.
    const bool saved = platform::saveWholeFile(chosen->path, QByteArrayView(bytes));
    if (!saved) {
        prompter.showMessage(host_.dialogOwner(), QString::fromUtf8(messages::SaveCannotOpen),
                             MessageIcon::Error);
        return false;
    }
    prompter.showMessage(host_.dialogOwner(), QString::asprintf(messages::SaveDoneFormat, written),
                         MessageIcon::Information);
    state_.changeCount = 0;
    history_.markSaved();
    return true;
}

QString EditorCommands::makeDocumentName() {
    if (!state_.fileName.isEmpty()) {
        return state_.fileName;
    }
    return QString::asprintf(messages::UnnamedDocumentFormat, state_.unnamedCount++);
}

void EditorCommands::run() {
    // Enter runs while a field may still hold what the user typed: the run uses what is shown.
    host_.commitFocusedField();
    const model::RunCheck check = model::checkRun(state_.set, state_.firstPoint, state_.lastPoint);
    if (check != model::RunCheck::Passed) {
        Prompter::current().showMessage(host_.dialogOwner(),
                                        QString::fromStdString(messages::runCheckMessage(check)),
                                        MessageIcon::Warning);
        return;
    }
    startRun();
}

void EditorCommands::startRun() {
    canvas::RunParameters parameters;
    parameters.transformationSet = &state_.set;
    parameters.startX = state_.startX;
    parameters.startY = state_.startY;
    parameters.firstPoint = state_.firstPoint;
    parameters.lastPoint = state_.lastPoint;
    parameters.unitFrame = state_.unitFrame;
    parameters.documentName = makeDocumentName();
    parameters.colorFeatures = state_.colorFeatures;
    // The bounds pre-pass draws its choices from the table, so the table comes first.
    model::buildSelectionTable(state_.set);
    {
        const platform::WaitCursor wait;
        parameters.bounds = model::computeBounds(state_.set, state_.firstPoint, state_.lastPoint,
                                                 state_.unitFrame, state_.startX, state_.startY);
    }
    if (canvasOpener_) {
        canvasOpener_(parameters, host_.dialogOwner());
    }
}

void EditorCommands::clear() {
    if (!offerSave()) {
        return;
    }
    EditHistory::Snapshot before = history_.snapshot();
    state_.set.reset();
    host_.selectFirstFormula();
    state_.changeCount = 0;
    state_.fileName.clear();
    history_.record(QString::fromUtf8(messages::ClearStepText), std::move(before), 0, true);
    history_.markSaved();
}

void EditorCommands::load() {
    if (!offerSave()) {
        return;
    }
    platform::FileChooserRequest request =
        dataFileRequest(platform::FileChooserKind::Open, state_.fileName);
    if (const QString examples = exampleFolder(); !examples.isEmpty()) {
        request.sidebarFolders.append(examples);
    }
    const auto chosen = Prompter::current().chooseFile(host_.dialogOwner(), request);
    if (!chosen) {
        return;
    }
    readFile(chosen->path, chosen->name);
}

void EditorCommands::loadFile(const QString& path) {
    if (!offerSave()) {
        return;
    }
    const QFileInfo file(path);
    readFile(file.absoluteFilePath(), file.fileName());
}

void EditorCommands::readFile(const QString& path, const QString& name) {
    Prompter& prompter = Prompter::current();
    EditHistory::Snapshot before = history_.snapshot();
    state_.fileName = name;

    const std::optional<QByteArray> bytes = readDataFile(path);
    if (!bytes) {
        prompter.showMessage(host_.dialogOwner(), QString::fromUtf8(messages::LoadCannotOpen),
                             MessageIcon::Error);
    } else {
        std::istringstream text(
            std::string(bytes->constData(), static_cast<std::size_t>(bytes->size())));
        const int read = model::readTransformationFile(state_.set, text);
        if (read < 0) {
            prompter.showMessage(host_.dialogOwner(), QString::fromUtf8(messages::LoadFormatError),
                                 MessageIcon::Error);
        } else {
            prompter.showMessage(host_.dialogOwner(),
                                 QString::asprintf(messages::LoadDoneFormat, read),
                                 MessageIcon::Information);
        }
    }
    host_.selectFirstFormula();
    state_.changeCount = 0;
    history_.record(QString::fromUtf8(messages::LoadStepText), std::move(before), 0, true);
    history_.markSaved();
}

void EditorCommands::save() {
    Prompter::current().showMessage(host_.dialogOwner(), QString::fromUtf8(messages::SaveNotice),
                                    MessageIcon::Information);
    saveWithDialog();
}

void EditorCommands::exit() {
    host_.commitFocusedField();
    if (offerSave()) {
        host_.closeEditor();
    }
}

} // namespace tamrek::editor
