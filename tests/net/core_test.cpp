// The internet client's pure pieces: error texts, header lists, encoders, URL splitting, request
// headers and reply parsing. Built natively (sanitizers) and for Windows.
#include "net/exstrlist.h"
#include "net/httpreply.h"
#include "net/httprequest.h"
#include "net/httptext.h"
#include "net/neterrors.h"
#include "net/urlencoder.h"
#include "net/uuprocessor.h"
#include "net/wsockerrors.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

namespace {

using testsupport::MessageOf;

TEST(WinsockErrorText, CodeColonMessageOrUnknown) {
  EXPECT_EQ(net::WinsockErrorText(10060), "10060:Connection timed out");
  EXPECT_EQ(net::WinsockErrorText(10061), "10061:Connection refused");
  EXPECT_EQ(net::WinsockErrorText(10004), "10004:Interrupted system call");
  EXPECT_EQ(net::WinsockErrorText(11004), "11004:Valid name, no data record of requested type");
  EXPECT_EQ(net::WinsockErrorText(10071), "10071:Too many levels of remote in path");
  EXPECT_EQ(net::WinsockErrorText(12345), "Unbekannte Fehlernummer 12345");
  EXPECT_EQ(net::WinsockErrorText(10072), "Unbekannte Fehlernummer 10072");
  EXPECT_EQ(net::WinsockErrorText(0), "");
}

TEST(ExStringList, FindHeaderIgnoresCaseAndLinesWithoutColon) {
  TExStringList list;
  list.Add("GET / HTTP/1.0");
  list.Add("Host");
  list.Add("host: a");
  list.Add("Host: b");
  EXPECT_EQ(list.FindHeader("HOST"), 2);
  EXPECT_EQ(list.FindHeader("Hos"), -1);
  EXPECT_EQ(list.FindHeader("GET / HTTP/1.0"), -1);
}

TEST(ExStringList, SetHeaderReplacesAppendsAndDeletes) {
  TExStringList list;
  list.Add("Accept: x");
  list.SetHeader("Cookie", "a=1");
  list.SetHeader("cookie", "b=2"); // replaces in place, with the new name's spelling
  list.SetHeader("Referer", "");   // nothing to delete: nothing happens
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1], "cookie: b=2");
  list.SetHeader("COOKIE", "");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Text(), "Accept: x\r\n");
}

TEST(ExStringList, SortedListStillFindsEveryName) {
  TExStringList list;
  list.Add("Host: h");
  list.Add("Host-Id: 7");
  list.Add("Accept: a");
  list.SetSorted(true);
  EXPECT_EQ(list[0], "Accept: a");
  EXPECT_EQ(list[list.FindHeader("host")], "Host: h");
  EXPECT_EQ(list[list.FindHeader("host-id")], "Host-Id: 7");
  list.SetHeader("Zeta", "z");
  EXPECT_EQ(list[list.Count() - 1], "Zeta: z");
}

TEST(UrlEncoder, KeepsLettersAndDigitsEncodesTheRest) {
  TUrlEncoder encoder;
  EXPECT_EQ(encoder.Encode("a b&c"), "a+b%26c");
  EXPECT_EQ(encoder.Encode("x:y/Z9-_.~"), "x%3Ay%2FZ9%2D%5F%2E%7E");
  EXPECT_EQ(encoder.Encode("\xC3\xA4\n"), "%C3%A4%0A"); // bytes, not characters
  encoder.InputString = "Grüße 1";
  EXPECT_EQ(encoder.Encode(), "Gr%C3%BC%C3%9Fe+1");
}

std::string Encode(const std::string& source, UUMethods method) {
  std::stringstream in(source), out;
  TUUProcessor p;
  p.Method = method;
  p.SourceStream = &in;
  p.TargetStream = &out;
  p.Encode();
  return out.str();
}

TEST(UUProcessor, MimeMatchesTheStandardVectors) {
  EXPECT_EQ(Encode("", UUMethods::uuMime), "");
  EXPECT_EQ(Encode("f", UUMethods::uuMime), "Zg==\r\n");
  EXPECT_EQ(Encode("fo", UUMethods::uuMime), "Zm8=\r\n");
  EXPECT_EQ(Encode("foo", UUMethods::uuMime), "Zm9v\r\n");
  EXPECT_EQ(Encode("foobar", UUMethods::uuMime), "Zm9vYmFy\r\n");
  EXPECT_EQ(Encode(std::string("\xFF\xFE\x00", 3), UUMethods::uuMime), "//4A\r\n");
}

TEST(UUProcessor, BreaksLinesAfter45SourceBytes) {
  std::string line;
  for (int i = 0; i < 15; ++i)
    line += "YWFh"; // "aaa"
  EXPECT_EQ(Encode(std::string(46, 'a'), UUMethods::uuMime), line + "\r\nYQ==\r\n");
}

TEST(UUProcessor, UUCodeHasCountCharacterAndEndLine) {
  // "Cat" in uuencode: length 3 is '#', then "0V%T"; the end line is the grave accent.
  EXPECT_EQ(Encode("Cat", UUMethods::uuCode), "#0V%T\r\n`\r\n");
  EXPECT_EQ(Encode("", UUMethods::uuCode), "`\r\n");
}

TEST(UUProcessor, FiresEventsAndRewindsTheTarget) {
  std::stringstream in("abc"), out;
  TUUProcessor p;
  int begins = 0, ends = 0;
  p.OnBeginEncode = [&](TUUProcessor&) { ++begins; };
  p.OnEndEncode = [&](TUUProcessor&) { ++ends; };
  in.seekg(2); // the encoder starts from the beginning regardless
  p.SourceStream = &in;
  p.TargetStream = &out;
  p.Encode();
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  std::string first;
  out >> first;
  EXPECT_EQ(first, "YWJj");
}

TEST(TextFields, NthFieldAndNthCharPos) {
  EXPECT_EQ(net::NthField("a::c", ':', 2), "");
  EXPECT_EQ(net::NthField("a::c", ':', 3), "c");
  EXPECT_EQ(net::NthField("a::c", ':', 4), "");
  EXPECT_EQ(net::NthField("", ':', 1), "");
  EXPECT_EQ(net::NthField("abc", ':', 1), "abc");
  EXPECT_EQ(net::NthCharPos("http://h/x", '/', 3), 9u);
  EXPECT_EQ(net::NthCharPos("http://h", '/', 3), 9u); // length + 1
}

net::UrlTarget Parse(const std::string& url, const std::string& host = "old", int port = 0) {
  net::UrlTarget t{url, host, port, {}};
  net::ParseUrl(t);
  return t;
}

TEST(ParseUrl, TheExamplesOfTheUpdate) {
  auto t = Parse("host/spezmemb/download/software/update.ini", "", 8000);
  EXPECT_EQ(t.host, "host");
  EXPECT_EQ(t.path, "/spezmemb/download/software/update.ini");
  EXPECT_EQ(t.port, 8000); // as configured

  t = Parse("http://host:8080/x");
  EXPECT_EQ(t.host, "host");
  EXPECT_EQ(t.port, 8080);
  EXPECT_EQ(t.path, "/x");

  t = Parse("http://host");
  EXPECT_EQ(t.path, "/");
  EXPECT_EQ(t.url, "http://host/");
  t = Parse("http://host/");
  EXPECT_EQ(t.path, "/");
  EXPECT_EQ(t.url, "http://host/");

  t = Parse("host", "", 81);
  EXPECT_EQ(t.url, "host/");
  EXPECT_EQ(t.path, "/");
  EXPECT_EQ(t.port, 81);
}

TEST(ParseUrl, SchemeAndColonRules) {
  EXPECT_EQ(Parse("host/a:b", "", 8000).port, 80); // any colon resets a configured port
  EXPECT_EQ(Parse("ftp://f/x").port, 21);
  EXPECT_EQ(Parse("GOPHER://g/x").port, 70);
  EXPECT_EQ(Parse("127.0.0.1:5000/x", "", 80).port, 5000);
  EXPECT_EQ(Parse("127.0.0.1:5000/x").host, "127.0.0.1");
  EXPECT_EQ(MessageOf([] { Parse("HTTPS://host/x"); }), "HTTP Secure Socket is not supported");
  EXPECT_EQ(MessageOf([] { Parse("http://host:80a/x"); }), "'80a' ist kein gültiger Integerwert");
  EXPECT_THROW(Parse("http://host:/x"), EConvertError);
}

TEST(ParseUrl, PathOnlyKeepsHostAndPathIsCut) {
  auto t = Parse("/other/file", "kept", 90);
  EXPECT_EQ(t.host, "kept");
  EXPECT_EQ(t.port, 90);
  EXPECT_EQ(t.path, "/other/file");
  t = Parse("h/" + std::string(300, 'p'));
  EXPECT_EQ(t.path.size(), 256u);
  EXPECT_EQ(MessageOf([] { Parse(""); }), "Leere URL");
}

net::RequestSettings UpdateGet() {
  static THeaderInfo info;
  info = {};
  info.UserId = "58213";
  info.Password = "VeNuSaR";
  net::RequestSettings s;
  s.kind = CmdType::cmdGet;
  s.url = "host/spezmemb/download/software/update.ini";
  s.path = "/spezmemb/download/software/update.ini";
  s.host = "host";
  s.info = &info;
  return s;
}

TEST(RequestHeader, TheUpdatesGetWithCredentials) {
  TExStringList header;
  net::BuildRequestHeader(UpdateGet(), header);
  EXPECT_EQ(header.Text(),
            "GET /spezmemb/download/software/update.ini HTTP/1.0\r\n"
            "Host: host\r\n"
            "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
            "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
            "Authorization: Basic NTgyMTM6VmVOdVNhUg==\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n");
}

TEST(RequestHeader, LongCredentialsStayOneUnbrokenValue) {
  const std::string v = net::BasicCredentials(std::string(40, 'u'), std::string(40, 'p'));
  EXPECT_EQ(v.find('\r'), std::string::npos);
  EXPECT_EQ(v.size(), 6u + 4 * ((81 + 2) / 3));
}

TEST(RequestHeader, ProxyOptionalLinesAndData) {
  auto s = UpdateGet();
  THeaderInfo info;
  info.UserId = "only-user"; // no password: no Authorization line
  info.LocalProgram = "DYNLOG";
  info.LocalMailAddress = "a@b";
  info.Cookie = "sid=1";
  info.Referer = "r";
  s.info = &info;
  s.proxy = "proxy";
  s.kind = CmdType::cmdPost;
  s.dataLength = 7;
  TExStringList header;
  net::BuildRequestHeader(s, header);
  EXPECT_EQ(header.Text(),
            "POST host/spezmemb/download/software/update.ini HTTP/1.0\r\n"
            "Proxy-Connection: Keep-Alive\r\n"
            "Host: host\r\n"
            "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
            "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
            "User-Agent: DYNLOG\r\n"
            "From: a@b\r\n"
            "Cookie: sid=1\r\n"
            "Referer: r\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n"
            "Content-Length: 7\r\n");
}

TEST(RequestHeader, KindsAndEmptyHost) {
  auto s = UpdateGet();
  s.host.clear();
  s.info = nullptr;
  s.kind = CmdType::cmdCopy;
  s.targetUri = "/to";
  TExStringList header;
  net::BuildRequestHeader(s, header);
  EXPECT_EQ(header.FindHeader("Host"), -1);
  EXPECT_EQ(header[0], "COPY /spezmemb/download/software/update.ini HTTP/1.0");
  EXPECT_EQ(header[header.Count() - 1], "URI-header: /to");

  s.kind = CmdType::cmdLink;
  net::BuildRequestHeader(s, header);
  EXPECT_EQ(header[header.Count() - 1], "Link: /to"); // Link sends no data, so no length
  EXPECT_EQ(header.FindHeader("Content-Length"), -1);

  s.kind = CmdType::cmdExtra;
  s.dataLength = 3;
  net::BuildRequestHeader(s, header);
  EXPECT_EQ(header[0], "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff");
  s.extraMethod = "PROPFIND";
  net::BuildRequestHeader(s, header);
  EXPECT_EQ(header[0], "PROPFIND /spezmemb/download/software/update.ini HTTP/1.0");
  EXPECT_EQ(header[header.Count() - 1], "Content-Length: 3");
}

TEST(ReplyHeader, StatusCodes) {
  const struct {
    const char* line;
    int code;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\n", 200},
      {"HTTP/1.0 404 Not Found\n", 404},
      {"HTTP/1.0 200\r\n", 200},         // no reason text
      {"HTTP/1.0 200\n", 200},           // nor a CR
      {"HTTP/1.0  200 OK\r\n", 200},     // two blanks
      {"HTTP/1.1 206 Partial\r\n", 206}, // the caller decides what it accepts
      {"garbage\r\n", 0},
      {"Name=dynlog.exe\r\n", 0}, // HTTP/0.9: the body comes at once
      {"HTTP/1.0 70000 Big\r\n", 0},
      {"HTTP/1.0 20 OK\r\n", 0},
      {"HTTP/1.0 2000\r\n", 0},
      {"HTTP/1.0 -200 OK\r\n", 0},
      {"HTTP/1.0 200OK\r\n", 0},
      {"HTTP/ 200 OK\r\n", 0},
      {"HTTP/1.0\r\n", 0},
      {"http/1.0 200 OK\r\n", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net::StatusCodeOf(c.line), c.code) << c.line;
}

TEST(ReplyHeader, HeaderLinesAndWhatTheyMakeOfTheReply) {
  const std::optional<std::int64_t> none;
  const struct {
    std::vector<std::string> lines;
    std::optional<std::int64_t> length;
    bool malformed;
  } cases[] = {
      {{"Content-Length: 12\r\n"}, 12, false},
      {{"content-length: 12\r\n"}, 12, false},
      {{"Content-Length:12\r\n"}, 12, false},    // no blank after the colon
      {{"Content-Length:\t12 \r\n"}, 12, false}, // a tab, and a blank at the end
      {{"Content-Length: 0\r\n"}, 0, false},
      {{"Content-Length: 2147483648\r\n"}, 2147483648LL, false},
      {{"Content-Length: 99999999999999999999999\r\n"}, none, true},
      {{"Content-Length: -5\r\n"}, none, true},
      {{"Content-Length: x 34\r\n"}, none, true},
      {{"Content-Length: 1 2\r\n"}, none, true},
      {{"Content-Length: \r\n"}, none, true},
      {{std::string("Content-Length: 1\0 0\r\n", 22)}, none, true},
      {{"Content-Length: 5\r\n", "Content-Length: 5\r\n"}, 5, false},
      {{"Content-Length: 5\r\n", "Content-Length: 6\r\n"}, 5, true},
      {{"Content-Length : 5\r\n"}, none, true}, // a blank before the colon
      {{"Server: x\r\n", " continued\r\n"}, none, true},
      {{"No colon here\r\n"}, none, true},
      {{": empty name\r\n"}, none, true},
      {{"Transfer-Encoding: chunked\r\n"}, none, true},
      {{"Transfer-Encoding: identity\r\n"}, none, false},
      {{"X-Anything: \x01 whatever\r\n"}, none, false},
  };
  for (const auto& c : cases) {
    net::ReplyHeaderFields f;
    for (const auto& line : c.lines)
      net::ApplyHeaderLine(line, f);
    EXPECT_EQ(f.contentLength, c.length) << c.lines[0];
    EXPECT_EQ(f.malformed, c.malformed) << c.lines[0];
  }
}

TEST(ReplyHeader, CookieAndLocationValues) {
  net::ReplyHeaderFields f;
  net::ApplyHeaderLine("Location: http://other/new\r\n", f);
  net::ApplyHeaderLine("set-cookie: sid=42; path=/\n", f);
  EXPECT_EQ(f.location, "http://other/new");
  EXPECT_EQ(f.cookie, "sid=42; path=/");
  net::ApplyHeaderLine("Location:http://elsewhere/\r\n", f);
  EXPECT_EQ(f.location, "http://elsewhere/");
  net::ApplyHeaderLine("Location: /a\rX-Injected: yes\r\n", f); // the CR stays, to be refused
  EXPECT_EQ(f.location, "/a\rX-Injected: yes");
  net::ApplyHeaderLine("LOCATION: " + std::string(300, 'a') + "\r\n", f);
  EXPECT_EQ(f.location, std::string(256, 'a'));
  EXPECT_FALSE(f.malformed);
  EXPECT_TRUE(net::IsHeaderEnd("\r\n"));
  EXPECT_TRUE(net::IsHeaderEnd("\n"));
  EXPECT_FALSE(net::IsHeaderEnd(" \r\n"));
  EXPECT_FALSE(net::IsHeaderEnd("\r"));
}

TEST(Redirect, WhichTargetsAreFollowed) {
  const char* const followed[] = {
      "",
      "/spezmemb/download/software/update.ini",
      "http://other/new",
      "HTTP://other:8080/new",
      "https://other/x", // refused later by ParseUrl with its own text
      "page.html",
      "other/new",
      "127.0.0.1:8080/x",
      "localhost:8080/x",
      "/a:b",
  };
  for (const char* target : followed)
    EXPECT_EQ(MessageOf([&] { net::CheckRedirectTarget(target); }), "(no exception)") << target;

  const std::string control = "Weiterleitung abgelehnt: Steuerzeichen in der Adresse";
  const std::string scheme = "Weiterleitung abgelehnt: nur http-Adressen werden befolgt";
  const struct {
    std::string target;
    const std::string& message;
  } refused[] = {
      {"/a\rX-Injected: yes", control},
      {"/a\nX-Injected: yes", control},
      {"/a\tb", control},
      {std::string("/a\0b", 4), control},
      {"/a\x7f", control},
      {"ftp://127.0.0.1/x", scheme},
      {"file:///etc/passwd", scheme},
      {"FILE:c:/x", scheme},
      {"javascript:alert(1)", scheme},
      {"mailto:a@b", scheme},
      {"gopher://h/x", scheme},
  };
  for (const auto& c : refused)
    EXPECT_EQ(MessageOf([&] { net::CheckRedirectTarget(c.target); }), c.message) << c.target;
}

TEST(Redirect, SameServerAndTheHostLine) {
  EXPECT_TRUE(net::SameServer("Host", 8080, "host", 8080));
  EXPECT_FALSE(net::SameServer("host", 8080, "host", 8081));
  EXPECT_FALSE(net::SameServer("localhost", 80, "127.0.0.1", 80));
  EXPECT_EQ(net::HostLineValue("host", 80), "host");
  EXPECT_EQ(net::HostLineValue("host", 8080), "host:8080");
  EXPECT_EQ(net::HostLineValue("", 8080), "");

  auto s = UpdateGet();
  s.port = 8080;
  TExStringList header;
  net::BuildRequestHeader(s, header);
  EXPECT_EQ(header[1], "Host: host:8080");
}

} // namespace
