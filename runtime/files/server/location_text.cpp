// A location as messages show it, and reasons with its password left out.

#include "runtime/files/server/location_text.h"
#include "runtime/files/server/server_files.h"

#include <libpq-fe.h>

#include <cctype>
#include <vector>

namespace rt::files::server {

namespace {

constexpr std::string_view LEFT_OUT = "…";

// Where in the location a password is written: [from, to).
struct Span {
    size_t from = 0;
    size_t to = 0;
};

bool isUri(std::string_view location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

// The password of a URI's user information as its writer meant it: from
// the user's ':' to the last '@' before the host's '/'. An '@' of a query
// parameter (user=anna@REALM) is no user information.
void addUserInfoPassword(std::string_view location, std::vector<Span>& spans)
{
    const size_t start = location.find("://") + 3;
    const size_t firstAt = location.find('@', start);
    if (firstAt == std::string_view::npos)
        return;
    const size_t slash = location.find('/', firstAt);
    const size_t lastAt = location.rfind('@', slash);
    const std::string_view info = location.substr(start, lastAt - start);
    const size_t query = info.find('?');
    if (query != std::string_view::npos && info.find('=', query) != std::string_view::npos)
        return;
    const size_t colon = info.find(':');
    if (colon != std::string_view::npos && start + colon + 1 < lastAt)
        spans.push_back({start + colon + 1, lastAt});
}

// password=… among a URI's query parameters.
void addQueryPassword(std::string_view location, std::vector<Span>& spans)
{
    for (size_t at = location.find("password="); at != std::string_view::npos;
         at = location.find("password=", at + 1)) {
        if (at == 0 || (location[at - 1] != '?' && location[at - 1] != '&'))
            continue;
        const size_t from = at + 9;
        const size_t to = std::min(location.find('&', from), location.size());
        if (from < to)
            spans.push_back({from, to});
    }
}

// password=… in a key/value string, its value quoted or not.
void addKeywordPassword(std::string_view location, std::vector<Span>& spans)
{
    const auto blank = [&](size_t at) { return std::isspace(static_cast<unsigned char>(location[at])) != 0; };
    for (size_t at = 0; at < location.size();) {
        while (at < location.size() && blank(at))
            ++at;
        const size_t keyword = at;
        while (at < location.size() && !blank(at) && location[at] != '=')
            ++at;
        const std::string_view name = location.substr(keyword, at - keyword);
        while (at < location.size() && blank(at))
            ++at;
        if (at >= location.size() || location[at] != '=')
            return;
        ++at;
        while (at < location.size() && blank(at))
            ++at;
        const bool quoted = at < location.size() && location[at] == '\'';
        if (quoted)
            ++at;
        const size_t from = at;
        while (at < location.size() && (quoted ? location[at] != '\'' : !blank(at)))
            at += location[at] == '\\' ? 2 : 1;
        at = std::min(at, location.size());
        if (name == "password" && from < at)
            spans.push_back({from, at});
        if (quoted && at < location.size())
            ++at;
    }
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

struct Password {
    std::vector<Span> spans;        // where it is written
    std::vector<std::string> texts; // as written and as libpq reads it
};

Password passwordOf(std::string_view location)
{
    Password password;
    if (isUri(location)) {
        addUserInfoPassword(location, password.spans);
        addQueryPassword(location, password.spans);
    } else {
        addKeywordPassword(location, password.spans);
    }
    for (const Span& span : password.spans) {
        const std::string_view written = location.substr(span.from, span.to - span.from);
        password.texts.emplace_back(written);
        if (isUri(location))
            password.texts.push_back(percentDecoded(written));
    }
    if (PQconninfoOption* parsed = PQconninfoParse(std::string(location).c_str(), nullptr)) {
        for (const PQconninfoOption* option = parsed; option->keyword; ++option)
            if (option->val && *option->val && std::string_view(option->keyword) == "password")
                password.texts.emplace_back(option->val);
        PQconninfoFree(parsed);
    }
    return password;
}

bool reveals(std::string_view piece, std::string_view location, const Password& password)
{
    if (piece.empty())
        return false;
    for (size_t at = location.find(piece); at != std::string_view::npos; at = location.find(piece, at + 1))
        for (const Span& span : password.spans)
            if (at < span.to && span.from < at + piece.size())
                return true;
    for (const std::string& text : password.texts)
        if (!text.empty() && (piece.find(text) != std::string_view::npos || text.find(piece) != std::string::npos))
            return true;
    return false;
}

std::string replacedEverywhere(std::string text, const std::string& what)
{
    if (what.empty())
        return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + LEFT_OUT.size()))
        text.replace(at, what.size(), LEFT_OUT);
    return text;
}

// The location as it was written, its password left out.
std::string asWritten(std::string_view location, const Password& password)
{
    std::string out;
    size_t at = 0;
    for (const Span& span : password.spans) {
        if (span.from < at)
            continue;
        out += location.substr(at, span.from - at);
        out += LEFT_OUT;
        at = span.to;
    }
    out += location.substr(at);
    for (const std::string& secret : password.texts)
        out = replacedEverywhere(std::move(out), secret);
    return out;
}

} // namespace

bool revealsPassword(std::string_view piece, std::string_view location)
{
    return reveals(piece, location, passwordOf(location));
}

std::string withoutPassword(std::string_view text, std::string_view location)
{
    const Password password = passwordOf(location);
    if (password.texts.empty())
        return std::string(text);
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find('"', at);
        const size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        const std::string_view piece = text.substr(open + 1, close - open - 1);
        out += text.substr(at, open + 1 - at);
        out += reveals(piece, location, password) ? LEFT_OUT : piece;
        out += '"';
        at = close + 1;
    }
    for (const std::string& secret : password.texts)
        out = replacedEverywhere(std::move(out), secret);
    return out;
}

std::string shownLocation(std::string_view location)
{
    const Password password = passwordOf(location);
    PQconninfoOption* parsed = PQconninfoParse(std::string(location).c_str(), nullptr);
    // One that libpq cannot read is shown as it was given.
    if (!parsed)
        return asWritten(location, password);
    std::string host;
    std::string port;
    std::string database;
    std::string service;
    for (const PQconninfoOption* option = parsed; option->keyword; ++option) {
        const std::string keyword = option->keyword;
        std::string value = option->val ? option->val : "";
        if (reveals(value, location, password))
            value = LEFT_OUT;
        if (keyword == "host" || (keyword == "hostaddr" && host.empty()))
            host = value;
        else if (keyword == "port")
            port = value;
        else if (keyword == "dbname")
            database = value;
        else if (keyword == "service")
            service = value;
    }
    PQconninfoFree(parsed);
    if (host.empty() && !service.empty())
        return "service=" + service;
    return "postgresql://" + host + (port.empty() ? "" : ":" + port) + "/" + database;
}

} // namespace rt::files::server
