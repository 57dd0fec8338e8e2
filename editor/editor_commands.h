#pragma once

#include "canvas/run_parameters.h"
#include "editor/edit_history.h"
#include "editor/editor_host.h"
#include "editor/editor_state.h"
#include "model/map_file.h"
#include "platform/user_settings.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tamrek::editor {

// The main window's five commands (run, clear, load, save, exit) with the change prompt, the
// file choosers and their messages.
class EditorCommands {
  public:
    // Shows a canvas for one run, modally over the owner. The parameters live until it returns.
    using CanvasOpener = std::function<void(const canvas::RunParameters&, QWidget* owner)>;

    // All three must outlive the commands. Clear and load are steps of the history.
    EditorCommands(EditorState& state, EditHistory& history, EditorHost& host);

    void setCanvasOpener(CanvasOpener opener) { canvasOpener_ = std::move(opener); }
    // Where the files loaded and saved are noted as used last; none by default.
    void setUserSettings(platform::UserSettings* settings) { settings_ = settings; }
    platform::UserSettings* userSettings() const { return settings_; }

    // The checks of a run in order, each refusal with its warning; then the canvas.
    void run();
    void clear();
    // The change prompt, the load chooser (with the example sets in its sidebar), the reading.
    void load();
    // The load command for a file chosen elsewhere (the command line, a drop onto the window):
    // the change prompt, then the same reading, messages and state after it as load(), except
    // that a file that cannot be read is named, by path as given, on a line of its own.
    void loadFile(const QString& path);
    // A file of the recent files: loaded as loadFile() loads it, or, when it is gone, taken off
    // the list with a message.
    void loadRecentFile(const QString& path);
    // The notice, then the save chooser.
    void save();
    // The enabled maps as one entry of an .ifs file, named after the document, through the save
    // chooser. The set and its change count stay as they are: the file keeps no colours.
    void exportIfs();
    // Closes the main window unless the change prompt stops it.
    void exit();

    // Edits of the set since it last counted as saved (a save, a load, a clear), as committed
    // so far: what is typed into the field with the focus is not yet among them.
    bool hasUnsavedChanges() const { return history_.hasUnsavedChanges(); }
    // The set as the file that the save would write, when it has unsaved edits (what is typed
    // into the field with the focus included, though not committed); nothing when it has none.
    std::optional<std::string> unsavedSetFile();
    // Reads a set that was kept with unsaved edits by an earlier run, with the load's messages:
    // the name becomes the document's, and the set counts as unsaved. False when the file did
    // not load whole (the set then is what the load made of it, counted as loaded).
    bool loadKeptSet(const QString& path, const QString& documentName);

    // The change prompt: true to go on with the command that asked. After Yes the maps are
    // saved through the chooser and the command stops, whatever came of the saving.
    bool offerSave();
    // The save chooser and the writing; true when the file was written.
    bool saveWithDialog();
    // The file's name, or the next "Tamrep_No_Name_%d", which uses up its number.
    QString makeDocumentName();
    // The same name without using up the number: the next run shows it too.
    QString nextDocumentName() const;

  private:
    // Every way of loading ends here: path to open, name to show and to save under, and the
    // path to name when the file cannot be read (none for a file of the chooser). True when the
    // file's maps loaded whole.
    bool readFile(const QString& path, const QString& name, const QString& shownPath = {});
    // An .ifs file, read into a copy of the set (nothing when it cannot be read): one entry of
    // it, chosen from a list when it has several. Nothing changes when the file or the entry
    // cannot be read.
    bool readIfsFile(std::optional<model::MapFileRead>& read, model::TransformationSet& loaded,
                     const QString& name, const QString& shownPath);
    void startRun();
    // The file goes to the front of the recent files.
    void noteUsed(const QString& path);
    // A clear or a load: replacement gives the maps and the name, as one step that gives back
    // both; then formula 1 is shown, and the new set counts as saved (and, fromFile, as loaded).
    void replaceSet(const char* stepName, bool fromFile, const std::function<void()>& replacement);

    EditorState& state_;
    EditHistory& history_;
    EditorHost& host_;
    CanvasOpener canvasOpener_;
    platform::UserSettings* settings_ = nullptr;
};

} // namespace tamrek::editor
