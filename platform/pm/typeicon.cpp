#include "platform/pm/pmtypeicon.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include "platform/pm/gpi_p.h"

namespace {

constexpr int ICON_SIZE = 16;
// The type a name of no known type gets.
const QString UNKNOWN_TYPE = QStringLiteral("application/octet-stream");
const QString DIRECTORY_TYPE = QStringLiteral("inode/directory");

// The pictures by type, for the theme they came from. Made once and kept
// for the run: the pixmaps must not be destroyed after the application.
struct TYPEICONCACHE {
    QString theme;
    QHash<QString, HBITMAP> byType;
};

TYPEICONCACHE& Cache()
{
    static auto* cache = new TYPEICONCACHE;
    return *cache;
}

HBITMAP LoadTypeIcon(const QString& type)
{
    QIcon icon;
    if (type == DIRECTORY_TYPE) {
        icon = QIcon::fromTheme(QStringLiteral("folder"));
    } else {
        const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
        icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(mime.genericIconName());
    }
    if (icon.isNull())
        return nullptr;
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap = icon.pixmap(QSize(ICON_SIZE, ICON_SIZE), ratio);
    if (pixmap.isNull())
        return nullptr;
    auto* hbm = new HBITMAP__;
    hbm->pixmap = pixmap;
    return hbm;
}

}  // namespace

HBITMAP QueryTypeIcon(const std::string& name, bool fDirectory)
{
    TYPEICONCACHE& cache = Cache();
    if (cache.theme != QIcon::themeName()) {
        for (HBITMAP hbm : cache.byType)
            delete hbm;
        cache.byType.clear();
        cache.theme = QIcon::themeName();
    }
    // By the name's patterns alone (MatchExtension): nothing on disk is
    // looked at, and a name of the listed directory is no path from here.
    const QString type = fDirectory ? DIRECTORY_TYPE
                                    : QMimeDatabase().mimeTypeForFile(QString::fromStdString(name),
                                                                      QMimeDatabase::MatchExtension).name();
    if (type == UNKNOWN_TYPE)
        return nullptr;
    const auto it = cache.byType.constFind(type);
    if (it != cache.byType.constEnd())
        return *it;
    HBITMAP hbm = LoadTypeIcon(type);
    cache.byType.insert(type, hbm);
    return hbm;
}
