#pragma once

#include "model/transformation_set.h"
#include "platform/installation.h"
#include "platform/printer_surface.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tamrek::platform {

// The caption of every message box.
inline constexpr const char* ApplicationTitle = "Tamrek";

enum class MessageIcon { Question, Warning, Error, Information };

// Question boxes answer Yes or No; the others Ok.
enum class MessageAnswer { Ok, Yes, No };

enum class FileChooserKind { Open, Save };

// What a save chooser writes, for the folder it proposes before anything was saved.
enum class SavedContent { Data, Picture };

struct FileChooserRequest {
    FileChooserKind kind = FileChooserKind::Open;
    QString filter;                  // Win32 form: "name|pattern|...||"; the first type is selected
    QString defaultExtension;        // ".tmk": appended when the chosen name has no extension
    QString initialName;             // the name shown when the chooser opens, without a folder
    QStringList sidebarFolders = {}; // offered beside the chooser's usual places
    SavedContent content = SavedContent::Data; // a save's file: the maps or a picture
};

// A confirmed file choice. Open the file by its path; show it and name documents by its name.
struct ChosenFile {
    QString path; // absolute
    QString name; // without its folder
};

enum class ClipboardResult { Copied, CannotOpen, CannotEmpty, CannotPut };

struct PrintChoice {
    std::unique_ptr<PrinterSurface> surface; // owns the printer; delete it when done
    DeviceSettings settings;
};

// Every dialog, message box and clipboard access of the program goes through the current
// prompter: the Qt one, which the application installs, or a scripted one in tests.
class Prompter : public Installed<Prompter> {
  public:
    virtual ~Prompter() = default;

    // A modal message box over owner with the caption ApplicationTitle.
    virtual MessageAnswer showMessage(QWidget* owner, const QString& text, MessageIcon icon) = 0;

    // The open chooser accepts existing files only; the save chooser asks before it replaces
    // one. The open chooser starts in the folder of the last file chosen in the run. The save
    // chooser starts in the folder of the last file saved in the run, else in the process's
    // folder when it can be written there (a loaded file's folder may be an installed one
    // that cannot), else in the user's pictures folder for a picture and the home folder for
    // data. The process's folder stays as it is.
    virtual std::optional<ChosenFile> chooseFile(QWidget* owner,
                                                 const FileChooserRequest& request) = 0;

    // A list to choose one item from, with OK and Cancel, the item at index initial selected
    // when it opens: the index of the item chosen.
    virtual std::optional<int> chooseItem(QWidget* owner, const QString& title,
                                          const QString& label, const QStringList& items,
                                          int initial) = 0;

    // The colour chooser with its custom colours, which last for the run.
    virtual std::optional<model::Color> chooseColor(QWidget* owner, model::Color initial) = 0;

    // The print dialog for all pages, print to a PDF file included, which is proposed under
    // the document's name.
    virtual std::optional<PrintChoice> choosePrinter(QWidget* owner,
                                                     const QString& documentName) = 0;

    // Puts a copy of the image on the clipboard in place of what it held; the result says
    // which step failed, if one did.
    [[nodiscard]] virtual ClipboardResult copyImage(const QImage& image) = 0;
};

using PrompterInstallation = Installation<Prompter>;

} // namespace tamrek::platform
