/*
 * Turns the icon number stored with a shortcut into a 32 by 32 picture. A number is mapped to a
 * file name through a fixed table, the file is searched for in the system's shared data
 * directories, and the picture is loaded, scaled if needed and cached. Each step reports failure
 * to the next as an empty string or a null pixmap, and Imagen ends the chain by drawing a generic
 * picture, so its callers need no error handling of their own.
 */
#include "corvanel/mainwindow/iconos_accesos.h"

#include <QHash>
#include <QPainter>
#include <QStandardPaths>
#include <iterator>

namespace Iconos_Accesos {
namespace {

// Side of the pictures in pixels. It matches the size in the directory name below; if only one of
// the two changes, every loaded picture is scaled.
constexpr int kLado = 32;
// Relative to a shared data directory, not absolute. The final slash is needed because the file
// name is appended directly.
constexpr char kCarpetaTema[] = "icons/oxygen/base/32x32/";

// One picture per number, in order; the numbers are stored with the
// shortcuts, so entries are only ever added at the end.
constexpr const char* kArchivos[] = {
    "actions/system-run", "mimetypes/x-office-document", "places/user-home", "places/bookmarks",
    "places/certificate-server", "places/document-multiple", "places/folder-activities", "places/folder-black",
    "places/folder-blue", "places/folder-bookmark", "places/folder-brown", "places/folder-cyan",
    "places/folder-development", "places/folder-documents", "places/folder-downloads", "places/folder-favorites",
    "places/folder-games", "places/folder-green", "places/folder-grey", "places/folder-html",
    "places/folder-image-people", "places/folder-image", "places/folder-important", "places/folder-locked",
    "places/folder-network", "places/folder-orange", "places/folder-print", "places/folder-red",
    "places/folder-remote", "places/folder-sound", "places/folder-tar", "places/folder-temp", "places/folder-txt",
    "places/folder-video", "places/folder-violet", "places/folder-yellow", "places/mail-folder-inbox",
    "places/mail-folder-outbox", "places/mail-folder-sent", "places/mail-message", "places/network-server-database",
    "places/repository", "places/server-database", "places/start-here", "places/user-desktop",
    "places/user-identity", "places/user-trash", "apps/Charm", "apps/accessories-calculator",
    "apps/accessories-character-map", "apps/accessories-dictionary", "apps/accessories-text-editor", "apps/acroread",
    "apps/akonadi", "apps/akregator", "apps/amarok", "apps/application-sxw", "apps/ark", "apps/artikulate",
    "apps/basket", "apps/braindump", "apps/calligraauthor", "apps/calligraflow", "apps/calligrakexi",
    "apps/calligrakrita", "apps/calligrasheets", "apps/calligrastage", "apps/calligrawords", "apps/clock",
    "apps/device-notifier", "apps/digikam", "apps/dragonplayer", "apps/esd", "apps/expoblending", "apps/filelight",
    "apps/fontforge", "apps/graphics-viewer-document", "apps/gwenview", "apps/help-browser", "apps/hwinfo",
    "apps/inkscape", "apps/internet-mail", "apps/internet-telephony", "apps/internet-web-browser", "apps/java",
    "apps/k3b", "apps/kaffeine", "apps/kalarm", "apps/kblogger", "apps/kbruch", "apps/kchart", "apps/kcolorchooser",
    "apps/kde-gtk-config", "apps/kde-windows", "apps/kdevelop", "apps/kdf", "apps/kfind", "apps/kformula",
    "apps/kgpg", "apps/kig", "apps/kivio", "apps/kjournal", "apps/klipper", "apps/kmag", "apps/kmail", "apps/kmix",
    "apps/kmplayer", "apps/knewsticker", "apps/knotes", "apps/kolf", "apps/konqueror", "apps/kontact",
    "apps/konversation", "apps/kopete-offline", "apps/kopete", "apps/korg-journal", "apps/korgac", "apps/korganizer",
    "apps/kplato", "apps/kpresenter", "apps/krdc", "apps/krfb", "apps/ksnapshot", "apps/ksniffer", "apps/kspread",
    "apps/ksudoku", "apps/kthesaurus", "apps/ktip", "apps/ktorrent", "apps/kuickshow", "apps/kverbos",
    "apps/kwalletmanager", "apps/kword", "apps/lokalize", "apps/multimedia-volume-control", "apps/muondiscover",
    "apps/nepomuk", "apps/office-address-book", "apps/office-calendar", "apps/okteta", "apps/oxygen",
    "apps/panorama", "apps/partitionmanager", "apps/picmi", "apps/plasma", "apps/preferences-contact-list",
    "apps/preferences-desktop-accessibility", "apps/preferences-desktop-color",
    "apps/preferences-desktop-cryptography", "apps/preferences-desktop-default-applications",
    "apps/preferences-desktop-display-color", "apps/preferences-desktop-display",
    "apps/preferences-desktop-filetype-association", "apps/preferences-desktop-font",
    "apps/preferences-desktop-gaming", "apps/preferences-desktop-icons", "apps/preferences-desktop-keyboard",
    "apps/preferences-desktop-launch-feedback", "apps/preferences-desktop-locale", "apps/preferences-desktop-mouse",
    "apps/preferences-desktop-notification-bell", "apps/preferences-desktop-notification",
    "apps/preferences-desktop-printer", "apps/preferences-desktop-screensaver", "apps/preferences-desktop-search",
    "apps/preferences-desktop-sound", "apps/preferences-desktop-text-to-speech", "apps/preferences-desktop-theme",
    "apps/preferences-desktop-thunderbolt", "apps/preferences-desktop-user-password",
    "apps/preferences-desktop-user", "apps/preferences-desktop-wallpaper", "apps/preferences-kcalc-constants",
    "apps/preferences-plugin-script", "apps/preferences-plugin", "apps/preferences-system-bluetooth-inactive",
    "apps/preferences-system-bluetooth", "apps/preferences-system-login", "apps/preferences-system-network-sharing",
    "apps/preferences-system-power-management", "apps/preferences-system-time",
    "apps/preferences-system-windows-actions", "apps/preferences-system-windows-move",
    "apps/preferences-system-windows", "apps/preferences-web-browser-adblock", "apps/preferences-web-browser-cache",
    "apps/preferences-web-browser-cookies", "apps/preferences-web-browser-identification",
    "apps/preferences-web-browser-shortcuts", "apps/preferences-web-browser-stylesheets", "apps/qelectrotech",
    "apps/quassel", "apps/scribus", "apps/semn", "apps/showfoto", "apps/skrooge-black", "apps/skrooge-initial",
    "apps/skrooge", "apps/step", "apps/strigi", "apps/system-file-manager", "apps/system-software-update",
    "apps/tagua", "apps/telepathy-kde", "apps/utilities-desktop-extra", "apps/utilities-log-viewer",
    "apps/utilities-system-monitor", "apps/utilities-terminal", "apps/wine", "apps/xorg", "apps/yakuake",
    "devices/audio-card", "devices/audio-headphones", "devices/audio-headset", "devices/audio-input-line",
    "devices/audio-input-microphone", "devices/battery", "devices/camera-photo", "devices/camera-web",
    "devices/computer-laptop", "devices/computer", "devices/cpu", "devices/drive-harddisk", "devices/drive-optical",
    "devices/drive-removable-media-usb-pendrive", "devices/drive-removable-media-usb",
    "devices/drive-removable-media", "devices/input-keyboard", "devices/input-tablet",
    "devices/media-flash-memory-stick", "devices/media-flash-sd-mmc", "devices/media-flash-smart-media",
    "devices/media-flash", "devices/media-floppy", "devices/media-optical-audio", "devices/media-optical-blu-ray",
    "devices/media-optical-data", "devices/media-optical-dvd-video", "devices/media-optical-dvd",
    "devices/media-optical-mixed-cd", "devices/media-optical-recordable", "devices/media-optical-video",
    "devices/media-optical", "devices/media-tape", "devices/modem", "devices/multimedia-player-apple-ipod",
    "devices/multimedia-player", "devices/network-offline", "devices/network-wired",
    "devices/network-wireless-acquiring", "devices/network-wireless-connected-00",
    "devices/network-wireless-connected-100", "devices/network-wireless-connected-25",
    "devices/network-wireless-connected-50", "devices/network-wireless-connected-75",
    "devices/network-wireless-disconnected", "devices/pda", "devices/phone-openmoko-freerunner", "devices/phone",
    "devices/printer-laser", "devices/printer", "devices/scanner", "devices/secure-card", "devices/smartphone",
    "devices/tablet", "devices/video-display", "devices/video-projector", "devices/video-television",
    "categories/applications-accessories", "categories/applications-all",
    "categories/applications-development-translation", "categories/applications-development-web",
    "categories/applications-development", "categories/applications-education-miscellaneous",
    "categories/applications-education-preschool", "categories/applications-education-school",
    "categories/applications-education-science", "categories/applications-education-university",
    "categories/applications-education", "categories/applications-engineering", "categories/applications-games",
    "categories/applications-graphics", "categories/applications-internet", "categories/applications-multimedia",
    "categories/applications-office", "categories/applications-other", "categories/applications-science",
    "categories/applications-system", "categories/applications-toys", "categories/applications-utilities",
    "categories/preferences-desktop-peripherals", "categories/preferences-desktop-personal",
    "categories/preferences-desktop-thunderbolt", "categories/preferences-desktop",
    "categories/preferences-kde-connect", "categories/preferences-other",
    "categories/preferences-system-network-ethernet", "categories/preferences-system-network",
    "categories/preferences-system", "categories/system-help", "categories/system-users", "status/audio-volume-high",
    "status/audio-volume-low",
};

QPixmap Dibujada() {
  QPixmap imagen(kLado, kLado);
  // A new pixmap has undefined contents, so the area outside the rounded corners has to be cleared
  // before painting.
  imagen.fill(Qt::transparent);
  QPainter pintor(&imagen);
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setPen(QPen(QColor(90, 90, 90), 2));
  pintor.setBrush(QColor(230, 230, 230));
  // The box runs from 3 to 29 on both axes. The pen is 2 wide and centred on that edge, so the
  // stroke reaches from 2 to 30 and is not cut off by the border of the pixmap.
  pintor.drawRoundedRect(QRectF(3, 3, kLado - 6, kLado - 6), 4, 4);
  pintor.setPen(QPen(QColor(120, 120, 120), 2));
  pintor.drawLine(QPointF(10, 12), QPointF(22, 12));
  pintor.drawLine(QPointF(10, 17), QPointF(22, 17));
  // The last line stops at 18 instead of 22, like the short end of a paragraph.
  pintor.drawLine(QPointF(10, 22), QPointF(18, 22));
  return imagen;
}

}  // namespace

// Taken from the table itself, so an entry added at its end raises the upper limit with no other
// change. It is also the highest valid number, since numbering starts at 1.
int Cantidad() { return static_cast<int>(std::size(kArchivos)); }

// Gives the file name relative to the theme directory, or an empty string for a number outside 1
// to Cantidad(). Number 1 gives "actions/system-run.png" and number 4 "places/bookmarks.png".
QString Archivo(int n) {
  // Numbers come from stored settings, so they are checked before they index the table. 0 is
  // refused too: it would read the element before the first.
  if (n < 1 || n > Cantidad()) return {};
  return QString::fromLatin1(kArchivos[n - 1]) + QStringLiteral(".png");
}

// Gives the full path of the picture's file. The result is empty both for a number out of range
// and for a file that is not installed; Imagen treats the two alike.
QString Ruta(int n) {
  const QString archivo = Archivo(n);
  if (archivo.isEmpty()) return {};
  // The directories are searched in order of priority, the user's own before the system-wide ones,
  // and the first match wins. For number 1 the path looked up under each is
  // "icons/oxygen/base/32x32/actions/system-run.png".
  return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(kCarpetaTema) + archivo);
}

// Returns a picture for any number and never a null one, falling back on Dibujada. Because pixmaps
// belong to the GUI thread and the cache has no lock, it must be called from that thread only.
QPixmap Imagen(int n) {
  // Lives until the program ends and is never emptied. Fallback pictures are kept as well, so a
  // file installed while the program runs is not picked up for a number already asked for.
  static QHash<int, QPixmap> leidas;
  const auto hallada = leidas.constFind(n);
  // Returning a copy is cheap, as QPixmap shares its data until one of the copies is changed.
  if (hallada != leidas.constEnd()) return *hallada;
  QPixmap imagen;
  const QString ruta = Ruta(n);
  if (!ruta.isEmpty()) imagen.load(ruta);
  // Still null if there was no path or if the file could not be read as an image, so one test
  // covers every way of failing.
  if (imagen.isNull()) {
    imagen = Dibujada();
  } else if (imagen.size() != QSize(kLado, kLado)) {
    // The proportions are kept, so the result fits in the square but need not fill it: 64 by 64
    // becomes 32 by 32, while 64 by 32 becomes 32 by 16. Smaller pictures are enlarged in the same
    // way.
    imagen = imagen.scaled(kLado, kLado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // Stored after scaling, so the search, the load and the scaling happen once per number.
  leidas.insert(n, imagen);
  return imagen;
}

}  // namespace Iconos_Accesos
