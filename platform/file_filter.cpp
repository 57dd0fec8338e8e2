#include "platform/file_filter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tamrek::platform {

namespace {

// Qt separates patterns by spaces, so a space in a Win32 list separates them too.
QString qtPatterns(const QString& win32Patterns) {
    QStringList patterns;
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    for (const QString& pattern : win32Patterns.split(separators, Qt::SkipEmptyParts)) {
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
