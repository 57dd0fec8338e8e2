#include "platform/file_filter.h"

#include <QFileInfo>

namespace tamrek::platform {

namespace {

QString qtPatterns(const QString& win32Patterns) {
    QStringList patterns;
    for (const QString& part : win32Patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty()) {
            continue;
        }
        patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(u' ');
}

} // namespace

QStringList qtNameFilters(const QString& win32Filter) {
    const QStringList parts = win32Filter.split(u'|');
    QStringList filters;
    // An empty name is the "||" that ends the list.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString name = parts[i].trimmed();
        const QString patterns = qtPatterns(parts[i + 1]);
        const qsizetype open = name.lastIndexOf(u'(');
        if (name.endsWith(u')') && open >= 0 && name.indexOf(u'*', open) >= 0) {
            name = name.left(open).trimmed();
        }
        filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters;
}

QString withDefaultExtension(const QString& path, const QString& extension) {
    const QString suffix = extension.startsWith(u'.') ? extension.mid(1) : extension;
    if (suffix.isEmpty() || path.isEmpty() || path.endsWith(u'/')) {
        return path;
    }
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return name.contains(u'.') ? path : path + u'.' + suffix;
}

QString documentFileName(const QString& documentName, const QString& extension) {
    QString base = QFileInfo(documentName).completeBaseName();
    if (base.isEmpty()) {
        base = documentName;
    }
    return base + extension;
}

} // namespace tamrek::platform
