/*
 * Registers every URL the page answers, each register method being called once from WebServer's
 * constructor. Static files come from Qt resources and the icons from PNGs made at construction.
 * Each API route passes through guarded, which checks the body's size, the session and, for routes
 * that change something, the origin before its handler runs. Actions and list changes are not run
 * inside the request: later queues them and answers 202 with an id, and their text reaches the
 * session's viewers afterwards. Typed fields come from a JSON body and must be strings with no
 * control characters.
 */
#include "modules/web/WebServer.h"

#include "modules/conversation/InfoCommands.h"
#include "modules/web/BotView.h"
#include "modules/web/WebLists.h"
#include "modules/web/WebRequest.h"
#include "modules/web/WebStats.h"

#include <QFile>
#include <QJsonArray>

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;
using WebRequest::Error;
using WebRequest::Json;

namespace {

QHttpServerResponse asset(const char *name, const char *mimeType)
{
    // Files are read from the ":/web/" resource path; one that cannot be opened answers 404 rather
    // than an empty page.
    QFile file(QStringLiteral(":/web/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QHttpServerResponse(Status::NotFound);
    return QHttpServerResponse(QByteArray(mimeType), file.readAll());
}

// One line for the server: what is typed has no line ends or other controls.
bool isOneLine(const QString &text)
{
    // Other_Control takes in \r, \n, \t and the other C0 and C1 controls, so a typed line cannot
    // carry a line break into a command.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString field(const QHttpServerRequest &request, const char *name, bool &ok)
{
    QJsonObject body;
    // The body is parsed again for each field; a body that is no object, or an absent field, gives
    // an undefined value.
    const QJsonValue value = WebRequest::JsonBody(request, body) ? body.value(QLatin1String(name)) : QJsonValue();
    // A number or null fails: {"line": 5} is refused, while {"line": ""} passes and the handler
    // decides what empty means.
    ok = value.isString() && isOneLine(value.toString());
    return value.toString();
}

QJsonObject listObject(const WebLists::List &list)
{
    // readOnly depends on addWord alone; in the table only timers has none.
    return {{QStringLiteral("key"), QLatin1String(list.key)},
            {QStringLiteral("file"), QLatin1String(list.file)},
            {QStringLiteral("entries"), QJsonArray::fromStringList(WebLists::Entries(list))},
            {QStringLiteral("readOnly"), list.addWord == nullptr}};
}

QHttpServerResponse noStatistics()
{
    return Error(Status::NotFound, QStringLiteral("No statistics are kept."));
}

QHttpServerResponse badRequest()
{
    return Error(Status::BadRequest, QStringLiteral("That request is not understood."));
}

} // namespace

void WebServer::routePage()
{
    server_->route("/", Method::Get, [] { return asset("index.html", "text/html; charset=utf-8"); });
    server_->route("/app.js", Method::Get, [] { return asset("app.js", "text/javascript; charset=utf-8"); });
    server_->route("/app.css", Method::Get, [] { return asset("app.css", "text/css; charset=utf-8"); });
    server_->route("/icons/<arg>.png", Method::Get, [this](int index) {
        // The number counts from 1: /icons/1.png is the first icon, and 0 or one past the end
        // answers 404.
        if (index < 1 || index > icons_.size())
            return QHttpServerResponse(Status::NotFound);
        return QHttpServerResponse("image/png", icons_[index - 1]);
    });
}

void WebServer::routeSignIn()
{
    server_->route("/api/signin", Method::Post, [this](const QHttpServerRequest &request) {
        // Origin only, with no session, since this route is what makes one.
        return guarded(request, Need::Origin, [&](const QString &) {
            bool ok = false;
            const QString token = field(request, "token", ok);
            QString id;
            // A field that is absent or not one line is passed on as an empty token rather than
            // answered here.
            switch (sessions_.TrySignIn(request.remoteAddress(), ok ? token : QString(), id)) {
            case Sessions::SignIn::LockedOut:
                return Error(Status::TooManyRequests, QStringLiteral("Too many wrong tokens; wait a minute."));
            case Sessions::SignIn::Refused:
                return Error(Status::Forbidden, QStringLiteral("That is not the token."));
            case Sessions::SignIn::Accepted:
                break;
            }
            QHttpServerResponse response = Json({{QStringLiteral("ok"), true}});
            // The lifetime in seconds: the default 12 hours is 43,200,000 ms, sent as
            // Max-Age=43200.
            response.setHeader("Set-Cookie", WebRequest::SessionCookieHeader(id, sessions_.LifetimeMs() / 1000,
                                                                             settings_.Secure()));
            return response;
        });
    });
    server_->route("/api/signout", Method::Post, [this](const QHttpServerRequest &request) {
        // Ends the session on the server, tells the viewers it ended, and has the browser drop the
        // cookie.
        return guarded(request, Need::SessionAndOrigin, [&](const QString &session) {
            sessions_.SignOut(session);
            viewers_->EndSession(session);
            QHttpServerResponse response = Json({{QStringLiteral("ok"), true}});
            response.setHeader("Set-Cookie", WebRequest::SessionCookieHeader(QString(), 0, settings_.Secure()));
            return response;
        });
    });
}

void WebServer::routeReads()
{
    // The live feed's WebSocket: Qt upgrades a request that a route took and
    // left unanswered; one refused here gets its status and is closed.
    server_->route("/live", Method::Get, [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        // An acceptable request is left unanswered so that Qt upgrades it; takeWebSockets checks
        // the resulting socket again.
        refuseLive(request, std::move(responder));
    });
    server_->route("/api/state", Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, Need::Session, [](const QString &) {
            // Both are read fresh from BotView on each request.
            return Json({{QStringLiteral("state"), BotView::State()}, {QStringLiteral("users"), BotView::Users()}});
        });
    });
    // Asked before the live feed opens, so that a full house gets its answer.
    server_->route("/api/live", Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, Need::Session, [this](const QString &) {
            // The same Full test guards /live itself, so a house filled in between is still
            // refused there.
            if (viewers_->Full())
                return Error(Status::ServiceUnavailable, QStringLiteral("The page has all the viewers it takes."));
            return Json({{QStringLiteral("viewers"), viewers_->Count()}});
        });
    });
    server_->route("/api/seen", Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, Need::Session, [&](const QString &) {
            // Decoded fully, so "%20" and "+" forms arrive as text before the one-line test.
            const QString name = request.query().queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).trimmed();
            if (name.isEmpty() || !isOneLine(name))
                return badRequest();
            // Only the first word is asked about: "Bob smith" asks for "Bob".
            return Json({{QStringLiteral("answer"), InfoCommands::SeenText(name.section(u' ', 0, 0))}});
        });
    });
}

bool WebServer::statisticsKept() const
{
    // statistics_ is a callable that may be empty; both it and WebStats::Kept must hold.
    return statistics_ && WebStats::Kept();
}

void WebServer::routeStatistics()
{
    server_->route("/api/stats", Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, Need::Session, [this](const QString &) {
            if (!statisticsKept())
                return noStatistics();
            // The figures come from the callable; only "periods" is added here.
            QJsonObject figures = statistics_();
            figures.insert(QStringLiteral("periods"), WebStats::Periods());
            return Json(figures);
        });
    });
    // A chart as a picture: /api/stats/lines?channel=Lobby&period=week
    server_->route("/api/stats/<arg>", Method::Get, [this](const QString &key, const QHttpServerRequest &request) {
        return guarded(request, Need::Session, [&](const QString &) {
            if (!statisticsKept())
                return noStatistics();
            const QString channel = request.query().queryItemValue(QStringLiteral("channel"), QUrl::FullyDecoded);
            const auto period = WebStats::PeriodOf(request.query().queryItemValue(QStringLiteral("period")));
            const auto kind = WebStats::KindOf(key);
            // An unknown chart name or period, or a channel that is empty or holds controls, is
            // refused before anything is drawn.
            if (!kind || !period || channel.isEmpty() || !isOneLine(channel))
                return badRequest();
            const QByteArray png = StatsPictures::RenderPng(*kind, channel, *period, WebStats::ChartSize);
            // An empty picture from the renderer is answered as if no statistics were kept.
            if (png.isEmpty())
                return noStatistics();
            return QHttpServerResponse("image/png", png);
        });
    });
}

void WebServer::routeActions()
{
    server_->route("/api/send", Method::Post, [this](const QHttpServerRequest &request) {
        return guarded(request, Need::SessionAndOrigin, [&](const QString &session) {
            bool ok = false;
            const QString line = field(request, "line", ok);
            // Only a missing, non-string or multi-line field is refused; an empty line goes
            // through.
            if (!ok)
                return badRequest();
            // Connection is checked now, while the sending itself is queued by later.
            if (!actions_.connected())
                return Error(Status::Conflict, QStringLiteral("Not connected; the line was not sent."));
            // Sending writes no answers, so the viewers get an empty list under this id.
            return later(session, [this, line](QStringList &) { actions_.send(line); });
        });
    });
    // Pointers to Actions members, so the three routes share one body; each must be set, as
    // calling an empty std::function throws std::bad_function_call.
    const std::pair<const char *, std::function<void()> Actions::*> menu[] = {
        {"/api/connect", &Actions::connect},
        {"/api/disconnect", &Actions::disconnect},
        {"/api/reconnect", &Actions::reconnect},
    };
    for (const auto &item : menu) {
        // Named: clang 14 will not let a lambda capture a structured binding.
        const auto action = item.second;
        server_->route(item.first, Method::Post, [this, action](const QHttpServerRequest &request) {
            return guarded(request, Need::SessionAndOrigin, [&](const QString &session) {
                // The action runs later, so the 202 answer means only that it was queued.
                return later(session, [this, action](QStringList &) { (actions_.*action)(); });
            });
        });
    }
}

void WebServer::routeLists()
{
    server_->route("/api/lists", Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, Need::Session, [](const QString &) {
            QJsonArray all;
            for (const WebLists::List *list : WebLists::All())
                all.append(listObject(*list));
            return Json({{QStringLiteral("lists"), all}});
        });
    });
    // POST /api/lists/<key>/add or /remove with {"entry": ...}; e.g. /api/lists/bans/remove with
    // entry "Bob spam" runs "bandel Bob".
    server_->route("/api/lists/<arg>/<arg>", Method::Post,
                   [this](const QString &key, const QString &change, const QHttpServerRequest &request) {
        return guarded(request, Need::SessionAndOrigin, [&](const QString &session) {
            const WebLists::List *list = WebLists::Find(key);
            bool ok = false;
            const QString entry = field(request, "entry", ok);
            // An unknown key, a bad field or any change other than add or remove is a bad request.
            if (!list || !ok || (change != QLatin1String("add") && change != QLatin1String("remove")))
                return badRequest();
            const WebLists::Command run = change == QLatin1String("add") ? WebLists::Add(*list, entry)
                                                                         : WebLists::Remove(*list, entry);
            // An empty word covers a blank entry and a read-only list alike.
            if (run.word.isEmpty())
                return badRequest();
            // command refuses until the bot has logged on and then queues the operator command.
            return command(session, run.word, run.argument);
        });
    });
}
