// The cookie set of a response and the request header table.
#include <gtest/gtest.h>

#include <vector>

#include "net/httpheader.h"

namespace {

struct CookieCase {
    const char* Name;
    std::string_view Url;
    std::vector<std::string_view> SetCookies;
    int Count;
    std::string_view Data;
    std::string_view Text;  // CookieText; empty: not checked (order of several names)
};

const CookieCase cookieCases[] = {
    {"fresh set", "", {}, 0, "", "path=/;"},
    {"text alone leaves domain and path empty", "", {"a=1"}, 1, "a=1;", "path=/;a=1;"},
    {"value holding =", "", {"s=x=y"}, 1, "s=x=y;", "path=/;s=x=y;"},
    {"domain and path from the URL", "http://Host.Example/dir/page", {"k=v"}, 1, "k=v;",
     "domain=host.example;path=/dir/page;k=v;"},
    {"attributes are no cookies", "", {"s=1; Path=/p; HttpOnly; Max-Age=5; Secure; SameSite=Lax; Version=1; Comment=c"},
     1, "s=1;", "path=/p;s=1;"},
    {"domain attribute", "", {"s=1; domain=.example.org"}, 1, "s=1;", "domain=.example.org;path=/;s=1;"},
    {"names differing in case", "", {"A=1", "a=2"}, 2, "", ""},
    {"later value replaces", "", {"a=1", "a=2"}, 1, "a=2;", "path=/;a=2;"},
    {"empty values only in the cookie text", "", {"e="}, 1, "", "path=/;e=;"},
    {"pieces without = ignored", "", {"secure; x = 1 "}, 1, "x=1;", "path=/;x=1;"},
};

TEST(Cookie, ParseAndTexts) {
    for (const CookieCase& row : cookieCases) {
        SCOPED_TRACE(row.Name);
        TCookie cookie;
        for (std::string_view text : row.SetCookies) cookie.Parse(row.Url, text);
        EXPECT_EQ(cookie.Count(), row.Count);
        if (row.Count < 2) {
            EXPECT_EQ(cookie.DataText().view(), row.Data);
        }
        if (!row.Text.empty()) {
            EXPECT_EQ(cookie.CookieText().view(), row.Text);
        }
    }
}

TEST(Cookie, ExpiresIsRead) {
    TCookie cookie;
    cookie.ParseText("a=1; expires=Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_GT(cookie.Expires, 34000.0);
    EXPECT_TRUE(cookie.CookieText().startsWith("expires=Sun, 06 Nov 1994 "));
}

// The table lists its names in hash order, whatever the order they came in.
TEST(RequestHeader, LinesInHashOrder) {
    const char* names[] = {"User-Agent", "X-One", "Referer", "X-Two", "Cookie2", "X-Three"};
    TRequestHeader forward, backward;
    for (const char* name : names) forward.SetHeader(name, "v");
    for (auto it = std::rbegin(names); it != std::rend(names); ++it) backward.SetHeader(*it, "v");
    std::vector<AnsiString> a, b;
    forward.GetLines(a);
    backward.GetLines(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 8u);  // and Accept, Connection
}

TEST(RequestHeader, CredentialsAndEmptyValues) {
    TRequestHeader header;
    header.SetCredentials("", "");
    EXPECT_FALSE(header.Headers.HasKey("authorization"));
    header.SetCredentials("Aladdin", "open sesame");
    EXPECT_EQ(header.Headers.GetValue("AUTHORIZATION"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    header.SetHeader("X-Empty", "");
    std::vector<AnsiString> lines;
    header.GetLines(lines);
    EXPECT_EQ(lines.size(), 3u);  // Accept, Connection, Authorization
}

}  // namespace
