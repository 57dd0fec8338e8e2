#include "editor/editor_commands.h"

#include "canvas/draw_canvas.h"
#include "editor/example_folder.h"
#include "files/safe_save.h"
#include "files/whole_file.h"
#include "model/chaos_game.h"
#include "model/ifs_file.h"
#include "model/map_file.h"
#include "model/transformation_file.h"
#include "platform/prompter.h"
#include "platform/waiting.h"
#include "resources/messages.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tamrek::editor {

namespace {

using platform::MessageAnswer;
using platform::MessageIcon;
using platform::Prompter;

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
    QString text = messages::tr(messages::LoadCannotOpen);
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
            messages::tr(kind == platform::FileChooserKind::Open ? messages::LoadFileFilter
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
    if (!hasUnsavedChanges()) {
        return true;
    }
    const MessageAnswer answer = Prompter::current().showMessage(
        host_.dialogOwner(), messages::tr(messages::ChangePrompt), MessageIcon::Question);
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
    noteUsed(chosen->path);
    prompter.showMessage(host_.dialogOwner(),
                         messages::formatCount(messages::SaveDoneFormat, written),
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
    history_.change(messages::tr(stepName), 0, replacement, true);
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
    if (readFile(chosen->path, chosen->name)) {
        noteUsed(chosen->path);
    }
}

void EditorCommands::loadFile(const QString& path) {
    if (!offerSave()) {
        return;
    }
    const QFileInfo file(path);
    if (readFile(file.absoluteFilePath(), file.fileName(), path)) {
        noteUsed(file.absoluteFilePath());
    }
}

void EditorCommands::loadRecentFile(const QString& path) {
    const QFileInfo file(path);
    if (file.exists()) {
        loadFile(path);
        return;
    }
    if (settings_ != nullptr) {
        settings_->removeRecentFile(path);
    }
    Prompter::current().showMessage(
        host_.dialogOwner(),
        messages::tr(messages::RecentFileMissingFormat).arg(QDir::toNativeSeparators(path)),
        MessageIcon::Warning);
}

void EditorCommands::noteUsed(const QString& path) {
    if (settings_ != nullptr) {
        settings_->addRecentFile(path);
    }
}

bool EditorCommands::readFile(const QString& path, const QString& name, const QString& shownPath) {
    // Read into a copy: a file of ours replaces the maps whatever comes of it, an .ifs file only
    // when an entry of it loads.
    model::TransformationSet loaded = state_.set;
    std::optional<model::MapFileRead> read;
    {
        // A large file of numbers takes a second or two.
        const platform::WaitCursor wait;
        if (const std::optional<std::string> bytes =
                files::readWholeFile(path, model::MaxMapFileBytes)) {
            read = model::readMapFile(loaded, *bytes, name.toStdString(), std::nullopt,
                                      model::EntryChoice::Caller);
        }
    }
    if (model::hasIfsExtension(name.toStdString())) {
        return readIfsFile(read, loaded, name, shownPath);
    }
    Prompter& prompter = Prompter::current();
    replaceSet(messages::LoadStepText, true, [&] {
        state_.fileName = name;
        if (!read) {
            prompter.showMessage(host_.dialogOwner(), cannotReadMessage(shownPath),
                                 MessageIcon::Error);
            return;
        }
        state_.set.transformations = loaded.transformations;
        if (!read->loaded()) {
            prompter.showMessage(host_.dialogOwner(),
                                 QString::fromStdString(messages::mapFileProblemMessage(*read)),
                                 MessageIcon::Error);
        } else {
            prompter.showMessage(host_.dialogOwner(),
                                 messages::formatCount(messages::LoadDoneFormat, read->count),
                                 MessageIcon::Information);
        }
    });
    return read && read->loaded();
}

bool EditorCommands::readIfsFile(std::optional<model::MapFileRead>& read,
                                 model::TransformationSet& loaded, const QString& name,
                                 const QString& shownPath) {
    Prompter& prompter = Prompter::current();
    QWidget* owner = host_.dialogOwner();
    const auto refuse = [&](const QString& text) {
        prompter.showMessage(owner, text, MessageIcon::Error);
    };
    if (!read) {
        refuse(cannotReadMessage(shownPath));
        return false;
    }
    if (read->problem == model::MapFileProblem::EntryToChoose) {
        const std::vector<model::IfsEntry>& entries = read->entries;
        QStringList items;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            items << QString::fromStdString(messages::ifsEntryItem(entries[i], i + 1));
        }
        // The entry that tamrek-render would draw comes selected. An entry that cannot be
        // loaded is refused with its reason, and the list comes back with it selected for
        // another choice until one loads or the list is cancelled.
        auto initial = static_cast<int>(read->entry);
        for (;;) {
            const std::optional<int> item =
                prompter.chooseItem(owner, messages::tr(messages::IfsChooserTitle),
                                    messages::tr(messages::IfsChooserLabel), items, initial);
            if (!item || *item < 0 || *item >= items.size()) {
                return false;
            }
            const auto chosen = static_cast<std::size_t>(*item);
            if (entries[chosen].problem == model::IfsProblem::None) {
                read->entry = chosen;
                break;
            }
            refuse(QString::fromStdString(messages::ifsProblemMessage(entries[chosen])));
            initial = *item;
        }
        read->count = model::loadIfsEntry(loaded, entries[read->entry]);
        read->problem = model::MapFileProblem::None;
    }
    if (!read->loaded()) {
        refuse(QString::fromStdString(messages::mapFileProblemMessage(*read)));
        return false;
    }
    const model::IfsEntry& entry = read->entries[read->entry];
    replaceSet(messages::LoadStepText, true, [&] {
        state_.set.transformations = loaded.transformations;
        state_.fileName = entryDocumentName(entry, name);
    });
    QString text = messages::formatCount(messages::LoadDoneFormat, read->count);
    if (model::ifsProbabilitiesDiffer(entry, state_.set)) {
        text += u'\n' + messages::tr(messages::IfsProbabilitiesIgnored);
    }
    prompter.showMessage(owner, text, MessageIcon::Information);
    return true;
}

void EditorCommands::exportIfs() {
    host_.commitFocusedField();
    Prompter& prompter = Prompter::current();
    QWidget* owner = host_.dialogOwner();
    if (state_.set.enabledCount() == 0) {
        prompter.showMessage(owner, messages::tr(messages::NoEnabledTransformation),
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
        owner, {platform::FileChooserKind::Save, messages::tr(messages::IfsFileFilter),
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
    prompter.showMessage(owner, messages::formatCount(messages::IfsExportDoneFormat, written),
                         MessageIcon::Information);
}

void EditorCommands::save() {
    Prompter::current().showMessage(host_.dialogOwner(), messages::tr(messages::SaveNotice),
                                    MessageIcon::Information);
    saveWithDialog();
}

std::optional<std::string> EditorCommands::unsavedSetFile() {
    // Committing here would make a step of the typing, and move the field, behind the user.
    model::TransformationSet typed = state_.set;
    if (!host_.applyTypedField(typed) && !hasUnsavedChanges()) {
        return std::nullopt;
    }
    std::ostringstream text;
    model::writeTransformationFile(typed, text);
    return text.str();
}

bool EditorCommands::loadKeptSet(const QString& path, const QString& documentName) {
    if (!readFile(QFileInfo(path).absoluteFilePath(), documentName)) {
        return false;
    }
    history_.markUnsaved();
    return true;
}

void EditorCommands::exit() {
    if (offerSave()) {
        host_.closeEditor();
    }
}

} // namespace tamrek::editor
