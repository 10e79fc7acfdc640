// A small screen-reader client: finds an application on the AT-SPI bus, as
// Orca does, and prints the objects it exposes, one line each,
//
//   <two spaces per level>ROLE|NAME|DESCRIPTION|STATE,STATE,...
//
//   atspiclient APPNAME    exit 0 with the dump, 1 when no application of
//                          that name is on the bus (yet)
//
// It talks AT-SPI over D-Bus directly: the session bus names the
// accessibility bus (org.a11y.Bus), whose registry lists the applications.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* ACCESSIBLE = "org.a11y.atspi.Accessible";
constexpr const char* ROOT_PATH = "/org/a11y/atspi/accessible/root";
constexpr const char* NULL_PATH = "/org/a11y/atspi/null";
// Enough for the program's windows; a list of more rows is cut, as a
// screen reader reads only what it shows.
constexpr int MAX_CHILDREN = 200;
constexpr int MAX_DEPTH = 24;

// An object on the bus: the connection's name and the object's path.
struct ACCREF {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& arg, const ACCREF& ref)
{
    arg.beginStructure();
    arg << ref.service << ref.path;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, ACCREF& ref)
{
    arg.beginStructure();
    arg >> ref.service >> ref.path;
    arg.endStructure();
    return arg;
}

}  // namespace

Q_DECLARE_METATYPE(ACCREF)

namespace {

// The AT-SPI state bits (AtspiStateType) a test looks at, by their names.
const struct {
    int bit;
    const char* name;
} kStates[] = {
    {1, "active"},     {4, "checked"},    {5, "collapsed"},   {7, "editable"},
    {9, "expandable"}, {10, "expanded"},  {11, "focusable"},  {12, "focused"},
    {16, "modal"},     {18, "multiselectable"}, {22, "selectable"}, {23, "selected"},
    {25, "showing"},   {28, "transient"}, {31, "manages-descendants"},
};

class Client {
public:
    explicit Client(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString Name(const ACCREF& ref) const { return Property(ref, "Name").toString(); }

    QList<ACCREF> Applications() const
    {
        QDBusInterface registry("org.a11y.atspi.Registry", ROOT_PATH, ACCESSIBLE, bus_);
        const QDBusReply<QList<ACCREF>> reply = registry.call("GetChildren");
        return reply.isValid() ? reply.value() : QList<ACCREF>{};
    }

    void Dump(const ACCREF& ref, int depth) const
    {
        QDBusInterface object(ref.service, ref.path.path(), ACCESSIBLE, bus_);
        const QDBusReply<QString> role = object.call("GetRoleName");
        const QDBusReply<QList<uint>> state = object.call("GetState");
        std::printf("%*s%s|%s|%s|%s\n", depth * 2, "", qPrintable(role.value()), qPrintable(Name(ref)),
                    qPrintable(Property(ref, "Description").toString()),
                    qPrintable(StateNames(state.isValid() ? state.value() : QList<uint>{})));
        if (depth >= MAX_DEPTH)
            return;
        const int count = std::min(Property(ref, "ChildCount").toInt(), MAX_CHILDREN);
        for (int i = 0; i < count; ++i) {
            const QDBusReply<ACCREF> child = object.call("GetChildAtIndex", i);
            if (child.isValid() && child.value().path.path() != NULL_PATH)
                Dump(child.value(), depth + 1);
        }
    }

private:
    QVariant Property(const ACCREF& ref, const char* name) const
    {
        QDBusInterface properties(ref.service, ref.path.path(), "org.freedesktop.DBus.Properties", bus_);
        const QDBusReply<QDBusVariant> reply = properties.call("Get", ACCESSIBLE, name);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    static QString StateNames(const QList<uint>& words)
    {
        QStringList names;
        for (const auto& s : kStates) {
            const int word = s.bit / 32;
            if (word < words.size() && (words[word] >> (s.bit % 32)) & 1u)
                names << s.name;
        }
        return names.join(',');
    }

    QDBusConnection bus_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: atspiclient APPNAME\n");
        return 2;
    }
    qDBusRegisterMetaType<ACCREF>();
    qDBusRegisterMetaType<QList<ACCREF>>();

    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call("GetAddress");
    if (!address.isValid()) {
        std::fprintf(stderr, "atspiclient: no accessibility bus: %s\n", qPrintable(address.error().message()));
        return 1;
    }
    const Client client(QDBusConnection::connectToBus(address.value(), "a11y"));
    for (const ACCREF& application : client.Applications()) {
        if (client.Name(application) == QString::fromLocal8Bit(argv[1])) {
            client.Dump(application, 0);
            return 0;
        }
    }
    std::fprintf(stderr, "atspiclient: no application %s on the bus\n", argv[1]);
    return 1;
}
