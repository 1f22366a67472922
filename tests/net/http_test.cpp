// THttpClient against a scripted peer: the exact request bytes, what the client makes of a reply
// beyond its header lines (those are the reply parser's table in core_test.cpp), redirects and
// cookies, request data, time-out, deadline, body limit and stop.
#include "net/httpclient.h"
#include "scriptedpeer.h"
#include "support/testdata.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

using namespace testsupport;

// Reads a request: its header block and as many data bytes as its Content-Length announces.
void ReadRequest(PeerConnection& p) {
  const std::string head = p.ReadUntil("\r\n\r\n");
  const std::size_t at = head.find("Content-Length: ");
  if (at == std::string::npos)
    return;
  const std::size_t length = std::stoul(head.substr(at + 16));
  const std::size_t have = head.size() - (head.find("\r\n\r\n") + 4);
  if (have < length)
    p.ReadCount(length - have);
}

ScriptedPeer::Script Answer(std::string reply) {
  return [reply](PeerConnection& p) {
    ReadRequest(p);
    p.Send(reply);
  };
}

// The client as the program update sets it up: credentials, the body into a file.
TEST(HttpGet, TheUpdatesRequestAndItsResults) {
  const std::string head = "HTTP/1.0 200 OK\r\nServer: test\r\nContent-Length: 12\r\n\r\n";
  ScriptedPeer peer({Answer(head + "Name=dynlog\n")});
  THttpClient c;
  c.Port = peer.Port();
  c.InputFileMode = true;
  c.HeaderInfo.UserId = "58213";
  c.HeaderInfo.Password = "VeNuSaR";
  c.Body = "net_http_body.txt";
  std::vector<std::pair<int, int>> progress;
  c.OnPacketRecvd = [&](TSocketConnection& s) {
    progress.emplace_back(s.ReceivedBytes(), s.ExpectedBytes());
  };
  c.Get("127.0.0.1/spezmemb/download/software/update.ini");

  EXPECT_EQ(peer.Finish().at(0),
            "GET /spezmemb/download/software/update.ini HTTP/1.0\r\n"
            "Host: 127.0.0.1:" +
                std::to_string(peer.Port()) +
                "\r\n"
                "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
                "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
                "Authorization: Basic NTgyMTM6VmVOdVNhUg==\r\n"
                "Content-type: application/x-www-form-urlencoded\r\n"
                "\r\n");
  EXPECT_EQ(ReadBytes("net_http_body.txt"), "Name=dynlog\n");
  EXPECT_EQ(c.Header, head); // the raw header block, blank line included
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{12, 12}}));
}

// Each reply as the peer sends it and closes: what the client makes of it as a whole. The events:
// S success, F failure, A authentication needed.
TEST(HttpGet, RepliesAsTheClientCountsThem) {
  const std::optional<std::int64_t> none;
  const struct {
    std::string reply;
    int code;
    std::int32_t expected, received;
    std::optional<std::int64_t> announced;
    bool valid;
    std::string events;
  } cases[] = {
      // Bare LF line ends; the counter is held at its top.
      {"HTTP/1.0 200 OK\nContent-Length: 99999999999\n\nhello", 200, 2147483647, 5, 99999999999LL,
       true, "S"},
      {"HTTP/1.0 200 OK\r\n\nhello", 200, 0, 5, none, true, "S"},                     // no length
      {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhello", 200, 9, 5, 9, true, "S"}, // cut short
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n", 200, 5, 0, 5, false, "S"},       // no blank line
      {"HTTP/1.0 200 OK\rContent-Length: 5\r\r\rhello", 0, 0, 0, none, false, "S"}, // CR only
      {"", 0, 0, 0, none, false, "S"}, // closed without a word
      {"HTTP/1.0 404 Not Found\r\n\r\nNot Found", 404, 0, 9, none, true, "F"},
      {"HTTP/1.0 401 Unauthorized\r\n\r\n", 401, 0, 0, none, true, "FA"},
  };
  std::vector<ScriptedPeer::Script> scripts;
  for (const auto& c : cases)
    scripts.push_back(Answer(c.reply));
  ScriptedPeer peer(scripts);
  THttpClient c;
  c.Port = peer.Port();
  c.InputFileMode = true;
  c.Body = "net_http_body.txt";
  std::string events;
  c.OnSuccess = [&](CmdType k) { events += k == CmdType::cmdGet ? "S" : "?"; };
  c.OnFailure = [&](CmdType k) { events += k == CmdType::cmdGet ? "F" : "?"; };
  c.OnAuthenticationNeeded = [&](TSocketConnection&) { events += "A"; };
  for (const auto& k : cases) {
    WriteBytes("net_http_body.txt", "stale");
    events.clear();
    c.Get("127.0.0.1/a");
    EXPECT_EQ(c.ReplyCode(), k.code) << k.reply;
    EXPECT_EQ(c.ExpectedBytes(), k.expected) << k.reply;
    EXPECT_EQ(c.ReceivedBytes(), k.received) << k.reply;
    EXPECT_EQ(ReadBytes("net_http_body.txt").size(), static_cast<std::size_t>(k.received));
    EXPECT_EQ(c.AnnouncedLength(), k.announced) << k.reply;
    EXPECT_EQ(c.ReplyHeaderValid(), k.valid) << k.reply;
    EXPECT_EQ(events, k.events) << k.reply;
  }
}

// The time-out bounds a silence, not a transfer: each piece starts it again. The deadline bounds
// the whole request, however often a piece comes.
TEST(HttpGet, PiecesOutlastTheTimeOutButNotTheDeadline) {
  const ScriptedPeer::Script drip = [](PeerConnection& p) {
    ReadRequest(p);
    p.Send("HTTP/1.0 200 OK\r\nContent-Length: 15\r\n\r\n");
    for (int i = 0; i < 15; ++i) {
      p.Pause(100);
      p.Send("x");
    }
  };
  ScriptedPeer peer({drip, drip});
  THttpClient c;
  c.Port = peer.Port();
  c.TimeOut = 1000;
  c.Get("127.0.0.1/slow");
  EXPECT_EQ(c.Body, std::string(15, 'x'));
  c.Deadline = 800;
  EXPECT_EQ(MessageOf([&] { c.Get("127.0.0.1/slow"); }),
            "Zeitlimit der Anfrage (0,8 s) überschritten");
}

// Past BodyLimit a reply is not read (announced) or broken off (arrived), without an exception.
TEST(HttpGet, BodyLimitEndsTheRequestQuietly) {
  ScriptedPeer peer({Answer("HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n0123456789a"),
                     [](PeerConnection& p) {
                       ReadRequest(p);
                       p.Send("HTTP/1.0 200 OK\r\n\r\n" + std::string(200000, 'b'));
                       p.ReadToEnd(); // until the client gives up
                     },
                     Answer("HTTP/1.0 200 OK\r\n\r\n0123456789")});
  THttpClient c;
  c.Port = peer.Port();
  c.InputFileMode = true;
  c.Body = "net_http_limited.txt";
  c.BodyLimit = 10;
  for (const int read : {0, 65536, 10}) { // the most body bytes read
    c.Get("127.0.0.1/x");
    EXPECT_EQ(c.BodyOverLimit(), read != 10) << read;
    EXPECT_LE(c.ReceivedBytes(), read) << read;
  }
  EXPECT_EQ(ReadBytes("net_http_limited.txt"), "0123456789");
}

// The test sends every request back to the peer, wherever its target is; what the client meant
// is what it named in its request.
void BackToPeer(THttpClient& c, unsigned short port, std::vector<std::string>& urls) {
  c.OnAboutToSend = [&c, port, &urls](TSocketConnection&) {
    urls.push_back(c.RequestUrl() + " port " + std::to_string(c.Port));
    c.Host = "127.0.0.1";
    c.Port = port;
  };
}

// Each Location is resolved against the target of the request that got it, here first
// 127.0.0.1:22001: a port comes from the reference or the scheme, never from the request before
// unless the reference is relative to it. The fragment stays with the client.
TEST(HttpRedirect, LocationsResolvedAgainstTheirRequest) {
  const struct {
    std::string location, url, requestLine;
  } hops[] = {
      {"/a:b/x", "http://127.0.0.1:22001/a:b/x port 22001", "GET /a:b/x"},
      {"//127.0.0.5/m/x", "http://127.0.0.5/m/x port 80", "GET /m/x"},
      {"../y?q=1#top", "http://127.0.0.5/y?q=1 port 80", "GET /y?q=1"},
      {"http://127.0.0.1:8080/new", "http://127.0.0.1:8080/new port 8080", "GET /new"},
      {"/x H\xC3\xBC", "http://127.0.0.1:8080/x H\xC3\xBC port 8080", "GET /x%20H%C3%BC"},
  };
  std::vector<ScriptedPeer::Script> scripts;
  for (const auto& h : hops)
    scripts.push_back(Answer("HTTP/1.0 302 Found\r\nLocation: " + h.location + "\r\n\r\n"));
  scripts.push_back(Answer("HTTP/1.0 200 OK\r\n\r\nlast"));
  ScriptedPeer peer(scripts);
  std::vector<std::string> urls;
  THttpClient c;
  BackToPeer(c, peer.Port(), urls);
  c.Get("127.0.0.1:22001/start");
  const auto requests = peer.Finish();
  ASSERT_EQ(requests.size(), std::size(hops) + 1);
  for (std::size_t i = 0; i < std::size(hops); ++i) {
    EXPECT_EQ(urls[i + 1], hops[i].url) << hops[i].location;
    const std::string& request = requests[i + 1];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), hops[i].requestLine + " HTTP/1.0");
  }
  EXPECT_NE(requests[2].find("\r\nHost: 127.0.0.5\r\n"), std::string::npos) << requests[2];
  // What the caller sees is the last reply.
  EXPECT_EQ(c.RedirectLocation(), hops[std::size(hops) - 1].location);
  EXPECT_EQ(c.Body, "last");
}

// A redirect without a target of its own ends the request: neither the target of an earlier
// reply nor the server's root is what was asked for. So does one its handler takes care of.
TEST(HttpRedirect, WithoutLocationOrHandledItEndsTheRequest) {
  ScriptedPeer peer({Answer("HTTP/1.0 301 Moved\r\n\r\n"),
                     Answer("HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\n"),
                     Answer("HTTP/1.0 200 OK\r\n\r\n"),
                     Answer("HTTP/1.0 302 Found\r\nLocation:\r\n\r\n"),
                     Answer("HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\nmoved")});
  std::vector<std::string> urls;
  THttpClient c;
  BackToPeer(c, peer.Port(), urls);
  EXPECT_EQ(MessageOf([&] { c.Get("127.0.0.1/start"); }), "Weiterleitung ohne Zieladresse");
  c.Get("127.0.0.1/first");
  EXPECT_EQ(MessageOf([&] { c.Get("127.0.0.1/again"); }), "Weiterleitung ohne Zieladresse");
  c.OnRedirect = [](bool& handled) { handled = true; };
  c.Get("127.0.0.1/handled");
  EXPECT_EQ(c.Body, "moved");
  EXPECT_EQ(peer.Finish().size(), 5u); // nothing followed
}

// Credentials and cookies go only to the server the request was made to; a name for the same
// address is another server. A cookie set with a redirect goes on to its server's next requests.
TEST(HttpRedirect, CredentialsAndCookieStayWithTheirServer) {
  std::atomic<unsigned short> port{0}; // known once the peer listens; read by its scripts
  const auto portText = [&port] { return std::to_string(port.load()); };
  const auto redirect = [&](std::string cookie, std::string target) -> ScriptedPeer::Script {
    return [=](PeerConnection& p) {
      ReadRequest(p);
      p.Send("HTTP/1.0 302 Found\r\nSet-Cookie: " + cookie + "\r\nLocation: http://" + target +
             ":" + portText() + "/next\r\n\r\n");
    };
  };
  ScriptedPeer peer({redirect("sid=42", "localhost"), redirect("evil=1", "127.0.0.1"),
                     Answer("HTTP/1.0 200 OK\r\n\r\n")});
  port = peer.Port();
  THttpClient c;
  c.HeaderInfo.UserId = "58213";
  c.HeaderInfo.Password = "VeNuSaR";
  c.Get("127.0.0.1:" + portText() + "/first");
  const auto requests = peer.Finish();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].find("\r\nAuthorization: Basic "), std::string::npos);
  EXPECT_EQ(requests[0].find("Cookie"), std::string::npos);
  EXPECT_NE(requests[1].find("\r\nHost: localhost:" + portText() + "\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].find("Authorization"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
  // Back at the first server: its credentials and cookie, and no cookie of the other one.
  EXPECT_NE(requests[2].find("\r\nAuthorization: Basic "), std::string::npos);
  EXPECT_NE(requests[2].find("\r\nCookie: sid=42\r\n"), std::string::npos);
  EXPECT_EQ(c.HeaderInfo.Cookie, "sid=42");
}

TEST(HttpRedirect, EndlessRepetitionStopsAfter20Passes) {
  std::vector<ScriptedPeer::Script> scripts(THttpClient::kMaxPasses,
                                            Answer("HTTP/1.0 304 Not Modified\r\n\r\n"));
  ScriptedPeer peer(scripts);
  THttpClient c;
  c.Port = peer.Port();
  int redirects = 0;
  c.OnRedirect = [&](bool&) { ++redirects; };
  EXPECT_EQ(MessageOf([&] { c.Get("127.0.0.1/same"); }), "Zu viele Weiterleitungen");
  EXPECT_EQ(redirects, THttpClient::kMaxPasses);
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(peer.Finish().size(), static_cast<std::size_t>(THttpClient::kMaxPasses));
}

TEST(HttpData, PostEncodesPutSendsAFile) {
  ScriptedPeer peer({Answer("HTTP/1.0 201 Created\r\n\r\n"), Answer("HTTP/1.0 200 OK\r\n\r\n"),
                     Answer("HTTP/1.0 200 OK\r\n\r\n")});
  THttpClient c;
  c.Port = peer.Port();
  c.Post("127.0.0.1/form", "a b&c");
  const std::string file = Pattern(100000, 3);
  WriteBytes("net_put.bin", file);
  c.OutputFileMode = true;
  c.Header = "net_put_head.txt";
  c.Put("127.0.0.1/upload", "net_put.bin");
  c.OutputFileMode = false;
  c.Link("127.0.0.1/doc", "/other");
  const auto requests = peer.Finish();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "POST /form HTTP/1.0");
  EXPECT_TRUE(requests[0].ends_with("\r\nContent-Length: 7\r\n\r\na+b%26c")) << requests[0];
  EXPECT_NE(requests[1].find("Content-Length: 100000\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(requests[1].substr(requests[1].size() - 100000) == file);
  EXPECT_EQ(ReadBytes("net_put_head.txt"), "HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_NE(requests[2].find("\r\nLink: /other\r\n\r\n"), std::string::npos);
}

TEST(HttpFailures, RaisedBeforeAnyConnection) {
  THttpClient c;
  int sends = 0;
  c.OnAboutToSend = [&](TSocketConnection&) { ++sends; };
  EXPECT_EQ(MessageOf([&] { c.Get("HTTPS://127.0.0.1/x"); }),
            "HTTP Secure Socket is not supported");
  c.OutputFileMode = true;
  EXPECT_EQ(MessageOf([&] { c.Put("127.0.0.1/x", "net_missing.bin"); }),
            "Datei net_missing.bin kann nicht geöffnet werden");
  EXPECT_EQ(sends, 0);
}

// A stop ends the request in progress and, as Connect forgets a cancel, every later one before it
// connects, until Resume.
TEST(HttpFailures, StopEndsTheBodyAndOutlastsConnectUntilResume) {
  ScriptedPeer peer({[](PeerConnection& p) {
                       ReadRequest(p);
                       p.Send("HTTP/1.0 200 OK\r\n\r\n" + std::string(50000, 'd'));
                       p.ReadToEnd(); // until the client gives up
                     },
                     Answer("HTTP/1.0 200 OK\r\n\r\nja")});
  THttpClient c;
  c.Port = peer.Port();
  c.TimeOut = 20000; // a hang guard only
  c.InputFileMode = true;
  c.Body = "net_http_aborted.txt";
  c.OnPacketRecvd = [&](TSocketConnection&) { c.Stop(); };
  EXPECT_EQ(MessageOf([&] { c.Get("127.0.0.1/big"); }), "Socket-send abgebrochen");
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(ReadBytes("net_http_aborted.txt").size(), static_cast<std::size_t>(c.ReceivedBytes()));
  EXPECT_THROW(c.Get("127.0.0.1/again"), EAbortError);
  c.Resume();
  c.OnPacketRecvd = nullptr;
  c.Body = "net_http_resumed.txt";
  c.Get("127.0.0.1/again");
  EXPECT_EQ(ReadBytes("net_http_resumed.txt"), "ja");
  EXPECT_EQ(peer.Finish().size(), 2u);
}

} // namespace
