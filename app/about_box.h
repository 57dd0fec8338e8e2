#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutBox;
}

namespace tamrek::app {

// The maker's notice of the About box: who, and the licence (GPL-3.0-or-later), on one line.
extern const char* const AboutNotice;

// The version box (template 100): the icon, "Tamrek Version " and the version, the maker's
// notice and OK.
class AboutBox : public QDialog {
    Q_OBJECT

  public:
    explicit AboutBox(QWidget* parent = nullptr);
    ~AboutBox() override;

  private:
    std::unique_ptr<Ui::AboutBox> ui_;
};

} // namespace tamrek::app
