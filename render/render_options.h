#pragma once

#include "model/double_double.h"
#include "model/transformation_set.h"
#include "picture/explorer_render.h"
#include "picture/explorer_view.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tamrek::render {

// Exit codes, after the BSD sysexits convention that scripts know.
inline constexpr int ExitOk = 0;
inline constexpr int ExitOffAttractor = 1; // --address: no piece holds the point
inline constexpr int ExitUsage = 64;       // a malformed option, or a point range the run refuses
inline constexpr int ExitDataError = 65; // the file is not a transformation file, or draws nothing
inline constexpr int ExitNoInput = 66;   // the file cannot be opened
inline constexpr int ExitSoftware = 70;  // the picture cannot be made (out of memory)
inline constexpr int ExitCannotCreate = 73; // the picture cannot be written
inline constexpr int ExitIoError = 74;      // standard output cannot be written

// The drawing rectangle's size when none is given: fixed, so a file always gives one picture.
inline constexpr int DefaultWidth = 545;
inline constexpr int DefaultHeight = 455;
inline constexpr int MaxSide = 10000;

// The points of a thumbnail (tamrek-render --thumbnail SIZE IN OUT, as a file manager runs it):
// the canvas's first run.
inline constexpr int ThumbnailLastPoint = 50000;

// The depth of --address when --depth is not given.
inline constexpr int DefaultAddressDepth = 8;

// What the command line asks for. The colouring settings are only set when given; the others
// keep the set's defaults.
struct RenderOptions {
    QString file;
    std::optional<QString> entry; // of an .ifs file; else its first entry that is not 3-D
    int firstPoint = 1;
    int lastPoint = 50000;
    double startX = 0.0;
    double startY = 0.0;
    bool unitFrame = false;
    std::optional<int> coloringMethod;
    std::optional<model::Color> backgroundColor;
    std::optional<model::Color> singleColor;
    std::optional<std::array<model::Color, model::StageCount>> stageColors;
    std::optional<int> historyLength;
    std::optional<std::vector<int>> priorities;
    int width = DefaultWidth;
    int height = DefaultHeight;
    bool largePoints = false;
    QString outputFile;
    QByteArray outputFormat; // Qt's image format of outputFile: its extension, or "png"
    // --thumbnail: the file is read only when it is a regular one, and the picture goes into
    // outputFile itself, as a file manager that holds it open reads it.
    bool thumbnail = false;
    bool listPoints = false;
    bool printBounds = false;
    bool printDimension = false;
    // The explorer's picture: the view at this zoom about this centre (zoom 1 and the fitted
    // view's centre when not given), of the attractor or of the copy machine's step.
    std::optional<double> zoom;
    // Read exactly as written: far from the origin a double misses the view at depth.
    std::optional<std::array<model::DoubleDouble, 2>> center;
    std::optional<int> steps;
    picture::StartShape shape = picture::StartShape::UnitSquare;
    // --collage: the set's collage figures against this target picture, placed on `place`
    // (X0, Y0, X1, Y1) or by default; -o writes the overlay, and refineFile the refined set.
    std::optional<QString> collageTarget;
    std::optional<std::array<double, 4>> place;
    QString refineFile;
    // --address: the words of the pieces that hold this point, to this depth, one a line.
    std::optional<std::array<model::DoubleDouble, 2>> address;
    int addressDepth = DefaultAddressDepth;

    bool explorerView() const { return zoom || center || steps; }
};

inline constexpr double MaxZoom = picture::MaxExplorerZoom;

// Either options to run with, or an exit code and the text to print (the help on standard
// output, an error with the usage line on standard error).
struct ParseResult {
    std::optional<RenderOptions> options;
    int exitCode = ExitOk;
    QString output;
    QString error;
};

// The image formats that -o writes, by extension, in Qt's names ("bmp", "jpg", "png", ...).
QList<QByteArray> writableImageFormats();

// arguments include the program name first, as QCoreApplication::arguments() gives them.
// "--thumbnail SIZE IN OUT" is a form of its own: IN drawn as the canvas draws a run's first
// points (by map, on black) into a PNG at OUT of the canvas's proportions, SIZE pixels on its
// longer side.
ParseResult parseRenderOptions(const QStringList& arguments);

// "RRGGBB", exactly six hexadecimal digits, red first, to 0x00BBGGRR.
std::optional<model::Color> parseWebColor(const QString& text);

// 0x00BBGGRR to "rrggbb" (red first, lower case) in out[0..5]; no terminator.
void formatWebColor(model::Color color, char* out);

} // namespace tamrek::render
