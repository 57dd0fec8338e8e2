// The windows under the locales of a Japanese and an American user: pixel for pixel the windows
// of the C locale, which the other tests check. Each locale needs a process of its own, since
// fontconfig reads the locale once.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The locale variables of a user's session: LANG, and LANGUAGE when it is not empty.
struct Desktop {
    const char* lang;
    const char* language;
};

std::string describe(const Desktop& desktop) {
    std::string text = std::string("LANG=") + desktop.lang;
    if (*desktop.language != '\0') {
        text += std::string(" LANGUAGE=") + desktop.language;
    }
    return text;
}

// The windows drawn in a new process under the desktop's locale, into the folder.
void drawWindows(const Desktop& desktop, const QString& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("LC_"))) {
            environment.remove(name);
        }
    }
    environment.remove(QStringLiteral("FC_LANG"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(desktop.lang));
    if (*desktop.language != '\0') {
        environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(desktop.language));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TAMREK_WINDOW_PICTURES_EXE), {folder});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0);
}

// The number of pixels that differ, or -1 when the sizes do.
qsizetype differentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            count += p[column] != q[column] ? 1 : 0;
        }
    }
    return count;
}

std::string sizeText(const QImage& image) {
    return std::to_string(image.width()) + "x" + std::to_string(image.height());
}

TEST(LocaleWindows, AreTheWindowsOfTheCLocalePixelForPixel) {
    const QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    int drawn = 0;
    const auto draw = [&](const Desktop& desktop) {
        const QString folder = pictures.filePath(QString::number(++drawn));
        drawWindows(desktop, folder);
        return folder;
    };
    // The C locale's windows, in Japanese and in English for a user who asks for it.
    const Desktop japanese{"C.UTF-8", ""};
    const Desktop english{"C.UTF-8", "en"};
    const QString japaneseWindows = draw(japanese);
    const QString englishWindows = draw(english);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        Desktop desktop;
        Desktop same;
        QString windowsOfC;
    };
    const std::vector<Case> cases = {
        {{"ja_JP.UTF-8", ""}, japanese, japaneseWindows},
        {{"C", ""}, japanese, japaneseWindows},
        {{"en_US.UTF-8", ""}, english, englishWindows},
        {{"ja_JP.UTF-8", "en"}, english, englishWindows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.desktop) + " beside " + describe(c.same));
        const QString windows = draw(c.desktop);
        ASSERT_FALSE(HasFatalFailure());
        for (const char* window : {"main_window", "color_panel", "canvas", "about_box"}) {
            SCOPED_TRACE(window);
            const QString file = QString::fromLatin1(window) + QStringLiteral(".png");
            const QImage shown(QDir(windows).filePath(file));
            const QImage expected(QDir(c.windowsOfC).filePath(file));
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(differentPixels(shown, expected), 0)
                << sizeText(shown) << " where C shows " << sizeText(expected);
        }
    }
}

} // namespace
