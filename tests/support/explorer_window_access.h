#pragma once

#include "canvas/explorer_window.h"

namespace tamrek::test {

// What the tests read of the explorer window beyond its controls, which they find by object
// name: the view in full precision (the status line rounds it), the frame, the last full image
// and how many have been finished, and the status line's text.
struct ExplorerWindowAccess {
    static double zoom(const canvas::ExplorerWindow& window) { return window.zoom_; }
    static double centreX(const canvas::ExplorerWindow& window) { return window.frame_.centreX; }
    static double centreY(const canvas::ExplorerWindow& window) { return window.frame_.centreY; }
    // The frame shown: the view at the drawing area's size, its centre in full.
    static const picture::ExplorerFrame& frame(const canvas::ExplorerWindow& window) {
        return window.frame_;
    }
    static const QImage& image(const canvas::ExplorerWindow& window) { return window.image_; }
    static int finishedFrames(const canvas::ExplorerWindow& window) { return window.finished_; }
    static QString statusText(const canvas::ExplorerWindow& window) { return window.statusText(); }
};

} // namespace tamrek::test
