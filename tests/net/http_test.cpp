// THttpClient against a scripted peer: the exact request bytes, the reply header forms, redirects
// and cookies, request data, and the end of endless repetitions.
#include "net/httpclient.h"
#include "scriptedpeer.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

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

const std::string kUpdatePath = "/spezmemb/download/software/update.ini";

// The client as the program update configures it.
void ConfigureLikeTheUpdate(THttpClient& c, unsigned short port) {
  c.Port = port;
  c.ReportLevel = 0;
  c.InputFileMode = true;
  c.OutputFileMode = false;
  c.ProxyPort = 0;
  c.HeaderInfo.UserId = "58213";
  c.HeaderInfo.Password = "VeNuSaR";
  c.Body = "net_http_body.txt";
  c.Header = "net_http_header.txt";
}

TEST(HttpGet, TheUpdatesRequestAndItsResults) {
  const std::string head = "HTTP/1.0 200 OK\r\nServer: test\r\nContent-Length: 12\r\n\r\n";
  ScriptedPeer peer({Answer(head + "Name=dynlog\n")});
  THttpClient c;
  ConfigureLikeTheUpdate(c, peer.Port());
  std::vector<CmdType> successes, failures;
  c.OnSuccess = [&](CmdType k) { successes.push_back(k); };
  c.OnFailure = [&](CmdType k) { failures.push_back(k); };
  std::vector<std::pair<int, int>> progress;
  c.OnPacketRecvd = [&](TSocketConnection& s) {
    progress.emplace_back(s.ReceivedBytes(), s.ExpectedBytes());
  };
  c.Get("127.0.0.1" + kUpdatePath);

  EXPECT_EQ(peer.Finish().at(0),
            "GET /spezmemb/download/software/update.ini HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
            "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
            "Authorization: Basic NTgyMTM6VmVOdVNhUg==\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n"
            "\r\n");
  EXPECT_EQ(c.ReplyCode(), 200);
  EXPECT_EQ(c.ExpectedBytes(), 12);
  EXPECT_EQ(c.ReceivedBytes(), 12);
  EXPECT_EQ(ReadFileBytes("net_http_body.txt"), "Name=dynlog\n");
  EXPECT_EQ(c.Header, head); // the raw header block, blank line included
  EXPECT_EQ(successes, std::vector<CmdType>{CmdType::cmdGet});
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{12, 12}}));
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(c.Host, "127.0.0.1");
  EXPECT_EQ(c.Port, peer.Port());
}

TEST(HttpGet, BodyIntoTextHeaderIntoFile) {
  ScriptedPeer peer({Answer("HTTP/1.0 200 OK\r\n\r\nabc")});
  THttpClient c;
  c.Port = peer.Port();
  c.OutputFileMode = true;
  c.Header = "net_http_head_file.txt";
  c.Get("127.0.0.1/x");
  EXPECT_EQ(c.Body, "abc");
  EXPECT_EQ(ReadFileBytes("net_http_head_file.txt"), "HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_EQ(c.ExpectedBytes(), 0);
}

TEST(HttpGet, ReplyHeaderForms) {
  ScriptedPeer peer({Answer("HTTP/1.0 200 OK\r\ncontent-length: 5\r\n\r\nhello"),
                     Answer("HTTP/1.0 200 OK\r\nContent-Length:5\r\n\r\nhello"),
                     Answer("HTTP/1.0 200 OK\nContent-Length: 99999999999\n\nhello"),
                     Answer("HTTP/1.0 200\r\n\r\nx"), Answer("")});
  THttpClient c;
  c.Port = peer.Port();
  int successes = 0;
  c.OnSuccess = [&](CmdType) { ++successes; };

  c.Get("127.0.0.1/a");
  EXPECT_EQ(c.ExpectedBytes(), 5); // any letter case
  c.Get("127.0.0.1/b");
  EXPECT_EQ(c.ExpectedBytes(), 0); // no blank after the colon: not recognised
  EXPECT_EQ(c.ReceivedBytes(), 5);
  c.Get("127.0.0.1/c");
  EXPECT_EQ(c.ExpectedBytes(), 2147483647); // bare LF line ends; the length is clamped
  EXPECT_EQ(c.Body, "hello");
  c.Get("127.0.0.1/d");
  EXPECT_EQ(c.ReplyCode(), 0); // no reason phrase
  // The server closes without a word: code 0, success, an empty header and body.
  c.InputFileMode = true;
  c.Body = "net_http_empty.txt";
  WriteFileBytes("net_http_empty.txt", "stale");
  c.Get("127.0.0.1/e");
  EXPECT_EQ(c.ReplyCode(), 0);
  EXPECT_EQ(c.Header, "");
  EXPECT_TRUE(FileExists("net_http_empty.txt"));
  EXPECT_EQ(ReadFileBytes("net_http_empty.txt"), "");
  EXPECT_EQ(successes, 5);
}

// The peer's port, known once it listens; the scripts that name it run later, on its thread.
std::atomic<unsigned short> g_port{0};

std::string PortText() {
  return std::to_string(g_port.load());
}

TEST(HttpRedirect, LocationWithAFullUrl) {
  ScriptedPeer peer({[](PeerConnection& p) {
                       ReadRequest(p);
                       p.Send("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + PortText() +
                              "/new\r\n\r\nmoved");
                     },
                     Answer("HTTP/1.0 200 OK\r\n\r\nsecond")});
  g_port = peer.Port();
  THttpClient c;
  c.Port = peer.Port();
  int redirects = 0;
  c.OnRedirect = [&](bool&) { ++redirects; };
  c.Get("127.0.0.1/old");
  const auto requests = peer.Finish();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET /new HTTP/1.0");
  EXPECT_EQ(redirects, 1);
  EXPECT_EQ(c.RequestPath(), "/new");
  EXPECT_EQ(c.Host, "127.0.0.1");
  EXPECT_EQ(c.Header, "HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_EQ(c.Body, "second");
  EXPECT_EQ(c.RedirectLocation(), "http://127.0.0.1:" + std::to_string(peer.Port()) + "/new");
}

// A redirect whose target names no port goes to port 80; the test sends it back to the peer.
void BackToPeer(THttpClient& c, unsigned short port, std::vector<std::string>& urls) {
  c.OnAboutToSend = [&c, port, &urls](TSocketConnection&) {
    urls.push_back(c.RequestUrl() + " port " + std::to_string(c.Port));
    c.Port = port;
  };
}

TEST(HttpRedirect, LocationWithoutSlashAndMissingLocation) {
  ScriptedPeer peer({Answer("HTTP/1.0 302 Found\r\nLocation: page.html\r\n\r\n"),
                     Answer("HTTP/1.0 200 OK\r\n\r\n"), Answer("HTTP/1.0 301 Moved\r\n\r\n"),
                     Answer("HTTP/1.0 200 OK\r\n\r\n")});
  std::vector<std::string> urls;
  THttpClient c;
  BackToPeer(c, peer.Port(), urls);
  c.Get("127.0.0.1/start");
  // The component received "page.html" once; a 301 without Location goes there again.
  c.Get("127.0.0.1/again");
  const auto requests = peer.Finish();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(urls, (std::vector<std::string>{"127.0.0.1/start port 80",
                                            "http://127.0.0.1/page.html port 80",
                                            "127.0.0.1/again port " + std::to_string(peer.Port()),
                                            "http://127.0.0.1/page.html port 80"}));
  EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET /page.html HTTP/1.0");
}

TEST(HttpRedirect, MovedWithoutAnyLocationGoesToTheRoot) {
  ScriptedPeer peer({Answer("HTTP/1.0 301 Moved\r\n\r\n"), Answer("HTTP/1.0 200 OK\r\n\r\n")});
  std::vector<std::string> urls;
  THttpClient c;
  BackToPeer(c, peer.Port(), urls);
  c.Get("127.0.0.1/start");
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[1], "http://127.0.0.1/ port 80");
  EXPECT_EQ(c.RequestPath(), "/");
}

TEST(HttpRedirect, CookieOfARedirectIsCarriedOn) {
  ScriptedPeer peer({[](PeerConnection& p) {
                       ReadRequest(p);
                       p.Send("HTTP/1.0 302 Found\r\nSet-Cookie: sid=42\r\nLocation: http://"
                              "127.0.0.1:" +
                              PortText() + "/in\r\n\r\n");
                     },
                     Answer("HTTP/1.0 200 OK\r\n\r\n"), Answer("HTTP/1.0 200 OK\r\n\r\n")});
  g_port = peer.Port();
  THttpClient c;
  c.Port = peer.Port();
  c.Get("127.0.0.1/login");
  c.Get("127.0.0.1:" + std::to_string(peer.Port()) + "/later");
  const auto requests = peer.Finish();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
  EXPECT_NE(requests[1].find("\r\nCookie: sid=42\r\n"), std::string::npos);
  EXPECT_NE(requests[2].find("\r\nCookie: sid=42\r\n"), std::string::npos);
  EXPECT_EQ(c.HeaderInfo.Cookie, "sid=42");
}

TEST(HttpRedirect, HandledRedirectEndsTheRequest) {
  const std::string reply = "HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\nmoved";
  ScriptedPeer peer({Answer(reply)});
  THttpClient c;
  c.Port = peer.Port();
  c.OnRedirect = [](bool& handled) { handled = true; };
  c.Get("127.0.0.1/x");
  EXPECT_EQ(peer.Finish().size(), 1u);
  EXPECT_EQ(c.ReplyCode(), 302);
  EXPECT_EQ(c.Body, "moved");
  EXPECT_EQ(c.Header, reply.substr(0, reply.size() - 5));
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
  WriteFileBytes("net_put.bin", file);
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
  EXPECT_EQ(ReadFileBytes("net_put_head.txt"), "HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_NE(requests[2].find("\r\nLink: /other\r\n\r\n"), std::string::npos);
}

TEST(HttpFailures, RaisedBeforeAnyConnection) {
  THttpClient c;
  int sends = 0;
  c.OnAboutToSend = [&](TSocketConnection&) { ++sends; };
  EXPECT_EQ(MessageOf([&] { c.Get("HTTPS://127.0.0.1/x"); }),
            "HTTP Secure Socket is not supported");
  EXPECT_EQ(MessageOf([&] { c.Get(""); }), "Leere URL");
  EXPECT_EQ(MessageOf([&] { c.Get("127.0.0.1:8o/x"); }), "'8o' ist kein gültiger Integerwert");
  c.OutputFileMode = true;
  EXPECT_EQ(MessageOf([&] { c.Put("127.0.0.1/x", "net_missing.bin"); }),
            "Datei net_missing.bin kann nicht geöffnet werden");
  EXPECT_EQ(sends, 0);
}

TEST(HttpFailures, AbortDuringTheBodyClosesTheConnection) {
  int peerEnd = -1;
  ScriptedPeer peer({[&](PeerConnection& p) {
    ReadRequest(p);
    p.Send("HTTP/1.0 200 OK\r\n\r\n" + std::string(50000, 'd'));
    p.ReadToEnd(&peerEnd); // until the client gives up
  }});
  THttpClient c;
  c.Port = peer.Port();
  c.InputFileMode = true;
  c.Body = "net_http_aborted.txt";
  c.OnPacketRecvd = [&](TSocketConnection&) { c.Abort(); };
  EXPECT_THROW(
      {
        try {
          c.Get("127.0.0.1/big");
        } catch (const EAbortError& e) {
          EXPECT_STREQ(e.what(), "Socket-send abgebrochen");
          throw;
        }
      },
      EAbortError);
  EXPECT_FALSE(c.Connected());
  peer.Finish();
  EXPECT_NE(peerEnd, -1);
  EXPECT_EQ(ReadFileBytes("net_http_aborted.txt").size(),
            static_cast<std::size_t>(c.ReceivedBytes()));
}

} // namespace
