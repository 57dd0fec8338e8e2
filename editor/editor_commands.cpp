#include "editor/editor_commands.h"

#include "canvas/draw_canvas.h"
#include "editor/example_folder.h"
#include "files/safe_save.h"
#include "model/chaos_game.h"
#include "model/ifs_file.h"
#include "model/transformation_file.h"
#include "platform/prompter.h"
#include "platform/waiting.h"
#include "resources/messages.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tamrek::editor {

namespace {

using platform::MessageAnswer;
using platform::MessageIcon;
using platform::Prompter;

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
    // The reader of our files ignores what follows their records anyway.
    QByteArray bytes = file.read(static_cast<qint64>(model::MaxMapFileBytes));
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

// That the chosen file could not be written, and why.
void showSaveFailure(QWidget* owner, const platform::ChosenFile& file, const QString& reason) {
    Prompter::current().showMessage(owner,
                                    QString::fromStdString(messages::saveCannotOpenMessage(
                                        file.name.toStdString(), reason.toStdString())),
                                    MessageIcon::Error);
}

// That a file cannot be read; naming it on a line of its own when it came from outside the
// chooser, whose user may not see which one it was.
QString cannotReadMessage(const QString& shownPath) {
    QString text = QString::fromUtf8(messages::LoadCannotOpen);
    if (!shownPath.isEmpty()) {
        text += u'\n' + shownPath;
    }
    return text;
}

void showDefaultCanvas(const canvas::RunParameters& parameters, QWidget* owner) {
    canvas::DrawCanvas canvas(parameters, owner);
    canvas.exec();
}

platform::FileChooserRequest dataFileRequest(platform::FileChooserKind kind,
                                             const QString& initialName) {
    return {kind,
            QString::fromUtf8(kind == platform::FileChooserKind::Open ? messages::LoadFileFilter
                                                                      : messages::DataFileFilter),
            QString::fromUtf8(messages::DataFileExtension), initialName};
}

// The document name of a loaded entry: its name as a file name would take it, else the file's.
QString entryDocumentName(const model::IfsEntry& entry, const QString& fileName) {
    QString name = QString::fromStdString(entry.name);
    for (QChar& c : name) {
        if (c == u'/' || c.category() == QChar::Other_Control) {
            c = u'_';
        }
    }
    if (name.isEmpty() || name == u"." || name == u"..") {
        return QFileInfo(fileName).completeBaseName();
    }
    return name;
}

} // namespace

EditorCommands::EditorCommands(EditorState& state, EditHistory& history, EditorHost& host)
    : state_(state), history_(history), host_(host), canvasOpener_(showDefaultCanvas) {}

bool EditorCommands::offerSave() {
    // Text typed into a field is a change too, whichever way the command came (a drop, a key).
    host_.commitFocusedField();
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
    QString error;
    if (!files::saveWholeFile(chosen->path, QByteArrayView(bytes), &error)) {
        showSaveFailure(host_.dialogOwner(), *chosen, error);
        return false;
    }
    prompter.showMessage(host_.dialogOwner(), QString::asprintf(messages::SaveDoneFormat, written),
                         MessageIcon::Information);
    history_.markSaved();
    return true;
}

QString EditorCommands::nextDocumentName() const {
    if (!state_.fileName.isEmpty()) {
        return state_.fileName;
    }
    return QString::asprintf(messages::UnnamedDocumentFormat, state_.unnamedCount);
}

QString EditorCommands::makeDocumentName() {
    QString name = nextDocumentName();
    if (state_.fileName.isEmpty()) {
        ++state_.unnamedCount;
    }
    return name;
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
    replaceSet(messages::ClearStepText, false, [this] {
        state_.set.reset();
        state_.fileName.clear();
    });
}

void EditorCommands::replaceSet(const char* stepName, bool fromFile,
                                const std::function<void()>& replacement) {
    history_.change(QString::fromUtf8(stepName), 0, replacement, true);
    host_.selectFirstFormula();
    history_.markSaved(fromFile);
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
    readFile(file.absoluteFilePath(), file.fileName(), path);
}

void EditorCommands::readFile(const QString& path, const QString& name, const QString& shownPath) {
    if (model::hasIfsExtension(name.toStdString())) {
        readIfsFile(path, name, shownPath);
        return;
    }
    Prompter& prompter = Prompter::current();
    replaceSet(messages::LoadStepText, true, [&] {
        state_.fileName = name;

        const std::optional<QByteArray> bytes = readDataFile(path);
        if (!bytes) {
            prompter.showMessage(host_.dialogOwner(), cannotReadMessage(shownPath),
                                 MessageIcon::Error);
        } else {
            std::istringstream text(
                std::string(bytes->constData(), static_cast<std::size_t>(bytes->size())));
            const int read = model::readTransformationFile(state_.set, text);
            if (read < 0) {
                prompter.showMessage(host_.dialogOwner(),
                                     QString::fromUtf8(messages::LoadFormatError),
                                     MessageIcon::Error);
            } else {
                prompter.showMessage(host_.dialogOwner(),
                                     QString::asprintf(messages::LoadDoneFormat, read),
                                     MessageIcon::Information);
            }
        }
    });
}

void EditorCommands::readIfsFile(const QString& path, const QString& name,
                                 const QString& shownPath) {
    Prompter& prompter = Prompter::current();
    QWidget* owner = host_.dialogOwner();
    const auto refuse = [&](const QString& text) {
        prompter.showMessage(owner, text, MessageIcon::Error);
    };
    std::optional<std::vector<model::IfsEntry>> fileEntries;
    {
        // A large file of numbers takes a second or two.
        const platform::WaitCursor wait;
        if (const std::optional<QByteArray> bytes = readDataFile(path)) {
            fileEntries = model::readIfsFile(
                std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())),
                state_.set.count);
        }
    }
    if (!fileEntries) {
        refuse(cannotReadMessage(shownPath));
        return;
    }
    const std::vector<model::IfsEntry>& entries = *fileEntries;
    if (entries.empty()) {
        refuse(QString::fromUtf8(messages::IfsNoEntry));
        return;
    }
    QStringList items;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        items << QString::fromStdString(messages::ifsEntryItem(entries[i], i + 1));
    }
    // The entry that tamrek-render would draw comes selected. An entry that cannot be loaded
    // is refused with its reason, and the list comes back with it selected for another choice
    // until one loads or the list is cancelled.
    auto initial = static_cast<int>(model::firstPlaneEntry(entries) - entries.data());
    std::size_t chosen = 0;
    for (;;) {
        if (entries.size() > 1) {
            const std::optional<int> item =
                prompter.chooseItem(owner, QString::fromUtf8(messages::IfsChooserTitle),
                                    QString::fromUtf8(messages::IfsChooserLabel), items, initial);
            if (!item || *item < 0 || *item >= items.size()) {
                return;
            }
            chosen = static_cast<std::size_t>(*item);
        }
        if (entries[chosen].problem == model::IfsProblem::None) {
            break;
        }
        refuse(QString::fromStdString(messages::ifsProblemMessage(entries[chosen])));
        if (entries.size() == 1) {
            return;
        }
        initial = static_cast<int>(chosen);
    }
    const model::IfsEntry& entry = entries[chosen];
    int read = 0;
    replaceSet(messages::LoadStepText, true, [&] {
        read = model::loadIfsEntry(state_.set, entry);
        state_.fileName = entryDocumentName(entry, name);
    });
    QString text = QString::asprintf(messages::LoadDoneFormat, read);
    if (model::ifsProbabilitiesDiffer(entry, state_.set)) {
        text += u'\n' + QString::fromUtf8(messages::IfsProbabilitiesIgnored);
    }
    prompter.showMessage(owner, text, MessageIcon::Information);
}

void EditorCommands::exportIfs() {
    host_.commitFocusedField();
    Prompter& prompter = Prompter::current();
    QWidget* owner = host_.dialogOwner();
    if (state_.set.enabledCount() == 0) {
        prompter.showMessage(owner, QString::fromUtf8(messages::NoEnabledTransformation),
                             MessageIcon::Warning);
        return;
    }
    QString entryName = nextDocumentName();
    for (const char* extension : {messages::DataFileExtension, messages::IfsFileExtension}) {
        if (entryName.endsWith(QString::fromUtf8(extension), Qt::CaseInsensitive)) {
            entryName.chop(static_cast<qsizetype>(std::strlen(extension)));
        }
    }
    const auto chosen = prompter.chooseFile(
        owner, {platform::FileChooserKind::Save, QString::fromUtf8(messages::IfsFileFilter),
                QString::fromUtf8(messages::IfsFileExtension),
                entryName + QString::fromUtf8(messages::IfsFileExtension)});
    if (!chosen) {
        return;
    }
    std::ostringstream text;
    const int written = model::writeIfsFile(state_.set, entryName.toStdString(), text);
    const std::string bytes = text.str();
    QString error;
    if (!files::saveWholeFile(chosen->path, QByteArrayView(bytes), &error)) {
        showSaveFailure(owner, *chosen, error);
        return;
    }
    prompter.showMessage(owner, QString::asprintf(messages::IfsExportDoneFormat, written),
                         MessageIcon::Information);
}

void EditorCommands::save() {
    Prompter::current().showMessage(host_.dialogOwner(), QString::fromUtf8(messages::SaveNotice),
                                    MessageIcon::Information);
    saveWithDialog();
}

std::optional<std::string> EditorCommands::unsavedSetFile() {
    host_.commitFocusedField();
    if (state_.changeCount == 0) {
        return std::nullopt;
    }
    std::ostringstream text;
    model::writeTransformationFile(state_.set, text);
    return text.str();
}

void EditorCommands::loadKeptSet(const QString& path) {
    const QFileInfo file(path);
    readFile(file.absoluteFilePath(), file.fileName());
    history_.markUnsaved();
}

void EditorCommands::exit() {
    if (offerSave()) {
        host_.closeEditor();
    }
}

} // namespace tamrek::editor
