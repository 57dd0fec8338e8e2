#include "app/app_icon.h"

// Outside any namespace, as Q_INIT_RESOURCE requires; the resources live in a static library.
static void initIconResources() {
    Q_INIT_RESOURCE(tamrek_icons);
}

namespace tamrek::app {

QIcon applicationIcon() {
    initIconResources();
    QIcon icon;
    for (const int size : ApplicationIconSizes) {
        icon.addFile(QStringLiteral(":/tamrek/icons/tamrek-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace tamrek::app
