// The browser build served beside the API: nothing outside its folder or hidden in it, the
// precompressed twin a client accepts, and the cache headers a web app needs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "RawHttp.h"
#include "ServedCloud.h"
#include "cloud/server/StaticFiles.h"

namespace cloud {
namespace {

// Gives each test its own temporary tree and a server over `web`. What must never be served lies
// beside `web`, under dot names, or behind links and a pipe inside it, so one set of files serves
// the refusals, the encodings and the cache headers.
class WebFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // Two random draws in the name keep test processes running at once out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() /
          ("cloud_web_" + std::to_string(seed()) + std::to_string(seed()));
    web = dir / "web";
    std::filesystem::create_directories(web / "sub");
    std::filesystem::create_directories(web / ".git");
    // Placed in the parent of `web`, so finding this text in an answer proves that a path escaped
    // the folder.
    Write(dir / "secret.txt", "operator's notes");
    Write(web / "index.html", "<html>game</html>");
    // The explicit length is needed: the text starts with a NUL, and built from the bare literal
    // the string would be empty.
    Write(web / "bingo.3f9a1c2e.wasm", std::string("\0asm-plain", 10));
    // The twins hold marker text, not compressed data, so the body alone tells which file was
    // sent.
    Write(web / "bingo.3f9a1c2e.wasm.br", "brotli-bytes");
    Write(web / "bingo.3f9a1c2e.wasm.gz", "gzip-bytes");
    Write(web / "app.js", "start()");
    Write(web / "app.js.gz", "gzipped-start");
    Write(web / "sw.js", "self.addEventListener('fetch', () => {})");
    Write(web / "manifest.webmanifest", "{}");
    Write(web / "sub" / "page.html", "<p>sub</p>");
    Write(web / ".env", "PASSWORD=x");
    Write(web / ".git" / "config", "[core]");
    // Two links lead out, one to the secret file and one to the folder holding it; the third stays
    // inside and must keep working.
    std::filesystem::create_symlink(dir / "secret.txt", web / "link-out");
    std::filesystem::create_directory_symlink(dir, web / "dir-link");
    std::filesystem::create_symlink(web / "index.html", web / "link-in.html");
    // Opening a pipe that has no writer blocks the reader, so a server that opened it like a file
    // would hang instead of answering 404.
    mkfifo((web / "pipe").c_str(), 0600);
    BackendOptions backend;
    backend.dbPath = (dir / "cloud.db").string();
    ServerOptions options = ServedCloud::LoopbackOptions();
    options.webDir = web.string();
    served = std::make_unique<ServedCloud>(backend, options);
  }
  void TearDown() override {
    // The server goes first, as its database lies in the folder being deleted. The error code
    // keeps a failed removal from throwing.
    served.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static void Write(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return. An existing file is truncated, which the rewrite of index.html relies on.
    std::ofstream(path) << text;
  }
  RawHttp::Answer Get(const std::string& target, const std::vector<std::string>& headers = {},
                      const std::string& method = "GET") {
    RawHttp http(served->port());
    http.Send(RawHttp::Request(method, target, "", headers));
    // A HEAD answer may state a Content-Length without sending a body, so the reader must be told
    // not to wait for one.
    return http.Read(method == "HEAD");
  }

  std::filesystem::path dir, web;
  std::unique_ptr<ServedCloud> served;
};

TEST_F(WebFolderTest, NothingOutsideTheFolderOrHiddenInItIsServed) {
  // Climbing out is tried plain and percent-encoded: %2e is a dot, %2f a slash, %5c a backslash,
  // so "/%2E%2E%2Fsecret.txt" decodes to "/../secret.txt". The rest try an encoded NUL or newline,
  // an invalid escape, dot names, links out, a pipe and a bare directory.
  const char* refused[] = {
      "/../secret.txt",
      "/%2e%2e/secret.txt",
      "/%2E%2E%2Fsecret.txt",
      "/..%2fsecret.txt",
      "/sub/..%5c..%5csecret.txt",
      "/sub/%2e%2e/%2e%2e/secret.txt",
      "/index.html%00.png",
      "/index.html%00",
      "/.env",
      "/%2eenv",
      "/.git/config",
      "/link-out",
      "/dir-link/secret.txt",
      "/pipe",
      "/sub",
      "//etc/passwd",
      "/%ZZ",
      "/sub/page.html%0a",
  };
  for (const char* target : refused) {
    auto answer = Get(target);
    // One status for every refusal, so the answer does not tell a hidden name from an absent one.
    EXPECT_EQ(answer.status, 404) << target;
    EXPECT_EQ(answer.body.find("operator's notes"), std::string::npos) << target;
    EXPECT_EQ(answer.body.find("PASSWORD"), std::string::npos) << target;
  }
  // What the folder does hold is served, links that stay inside it included.
  for (const char* target : {"/", "/index.html", "/sub/page.html", "/link-in.html", "/index.html?v=2"}) {
    EXPECT_EQ(Get(target).status, 200) << target;
  }
  EXPECT_EQ(Get("/health/live").status, 200) << "the API stays beside the files";
}

TEST_F(WebFolderTest, TheTwinTheClientAcceptsIsSentWithItsEncodingAndTheFilesType) {
  // An empty `acceptEncoding` sends no such header; an empty `encoding` expects the plain file.
  struct Case {
    const char* name;
    std::string path;
    std::string acceptEncoding;
    std::string body;
    std::string encoding;
    std::string type;
  };
  const std::string wasm = "/bingo.3f9a1c2e.wasm";
  // Brotli wins wherever it is accepted and a twin exists, even when listed last; "br;q=0" rules
  // it out, leaving gzip.
  const Case cases[] = {
      {"brotli first", wasm, "gzip, deflate, br", "brotli-bytes", "br", "application/wasm"},
      {"gzip only", wasm, "gzip", "gzip-bytes", "gzip", "application/wasm"},
      {"brotli refused by q=0", wasm, "br;q=0, gzip", "gzip-bytes", "gzip", "application/wasm"},
      {"anything", wasm, "*", "brotli-bytes", "br", "application/wasm"},
      {"nothing accepted", wasm, "", std::string("\0asm-plain", 10), "", "application/wasm"},
      {"identity only", wasm, "identity", std::string("\0asm-plain", 10), "", "application/wasm"},
      {"no brotli twin", "/app.js", "br, gzip", "gzipped-start", "gzip", "text/javascript"},
      {"no twin at all", "/sw.js", "br, gzip", "self.addEventListener('fetch', () => {})", "",
       "text/javascript"},
      {"the manifest", "/manifest.webmanifest", "", "{}", "", "application/manifest+json"},
      {"the page", "/", "br, gzip", "<html>game</html>", "", "text/html"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> headers;
    if (!c.acceptEncoding.empty()) headers.push_back("Accept-Encoding: " + c.acceptEncoding);
    auto answer = Get(c.path, headers);
    ASSERT_EQ(answer.status, 200) << c.name;
    EXPECT_EQ(answer.body, c.body) << c.name;
    EXPECT_EQ(answer.Header("Content-Encoding"), c.encoding) << c.name;
    EXPECT_EQ(answer.Header("Content-Type"), c.type) << c.name;
    // Expected even where no twin exists or none was asked for: without it a shared cache could
    // hand brotli bytes to a client that cannot read them.
    EXPECT_EQ(answer.Header("Vary"), "Accept-Encoding") << c.name;
  }
}

TEST_F(WebFolderTest, HashedNamesAreCachedForAYearOthersAreCheckedAndTagsAnswer304) {
  struct Case {
    const char* path;
    const char* cacheControl;
  };
  // A year is 365 * 24 * 3600 = 31536000 seconds. That suits a name that changes with its content;
  // the other names stay the same between builds, so "no-cache" lets them be stored but checked
  // before each use.
  const Case cases[] = {
      {"/bingo.3f9a1c2e.wasm", "public, max-age=31536000, immutable"},
      {"/index.html", "no-cache"},
      {"/sw.js", "no-cache"},
      {"/manifest.webmanifest", "no-cache"},
      {"/app.js", "no-cache"},
  };
  for (const auto& c : cases) {
    auto first = Get(c.path);
    ASSERT_EQ(first.status, 200) << c.path;
    EXPECT_EQ(first.Header("Cache-Control"), c.cacheControl) << c.path;
    const std::string etag = first.Header("ETag");
    // Two quotes and at least one character between them; a weak tag would start with W/ instead
    // of a quote.
    ASSERT_GE(etag.size(), 3u) << c.path;
    EXPECT_EQ(etag.front(), '"') << "a strong tag: " << etag;
    EXPECT_FALSE(first.Header("Last-Modified").empty()) << c.path;

    auto again = Get(c.path, {"If-None-Match: " + etag});
    EXPECT_EQ(again.status, 304) << c.path;
    EXPECT_TRUE(again.body.empty()) << c.path;
    EXPECT_EQ(again.Header("ETag"), etag) << c.path;
    EXPECT_EQ(again.Header("Cache-Control"), c.cacheControl) << c.path;
    EXPECT_EQ(Get(c.path, {"If-None-Match: \"other\", " + etag}).status, 304) << "one of a list: " << c.path;
    EXPECT_EQ(Get(c.path, {"If-None-Match: \"other\""}).status, 200) << c.path;
    EXPECT_EQ(Get(c.path, {"If-Modified-Since: " + first.Header("Last-Modified")}).status, 304) << c.path;
  }
  // Each twin is its own set of bytes, with its own tag.
  auto plain = Get("/bingo.3f9a1c2e.wasm");
  auto brotli = Get("/bingo.3f9a1c2e.wasm", {"Accept-Encoding: br"});
  EXPECT_NE(plain.Header("ETag"), brotli.Header("ETag"));
  // A client holding the plain bytes must get the brotli ones in full: a 304 would tell it that
  // its copy is the one it asked for.
  EXPECT_EQ(
      Get("/bingo.3f9a1c2e.wasm", {"Accept-Encoding: br", "If-None-Match: " + plain.Header("ETag")}).status,
      200);
  // A changed file gets a new tag.
  const std::string before = Get("/index.html").Header("ETag");
  // The length changes too, from 17 to 30 bytes, so even a tag made from size and time differs
  // when both writes share a timestamp.
  Write(web / "index.html", "<html>game, version two</html>");
  auto changed = Get("/index.html", {"If-None-Match: " + before});
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "<html>game, version two</html>");
  EXPECT_NE(changed.Header("ETag"), before);
  auto head = Get("/index.html", {}, "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("Content-Length"), std::to_string(changed.body.size()));
}

TEST(StaticFilesTest, TypesAndContentHashesByName) {
  struct Case {
    const char* name;
    const char* type;
    bool hashed;
  };
  // A hash is the part just before the extension, eight or more hex digits in either case, with a
  // name in front. Thus "font.subset.0123abcd.woff2" counts, while "3f9a1c2g" fails on its g and a
  // hash in last place is taken as an unknown extension.
  const Case cases[] = {
      {"bingo.3f9a1c2e.wasm", "application/wasm", true},
      {"bingo.3F9A1C2E0011.js", "text/javascript", true},
      {"bingo.3f9a1c2.wasm", "application/wasm", false},  // seven digits
      {"3f9a1c2e.wasm", "application/wasm", false},       // the hash is the name itself
      {"bingo.wasm.3f9a1c2e", "application/octet-stream", false},
      {"bingo.3f9a1c2g.css", "text/css", false},
      {"index.html", "text/html", false},
      {"manifest.webmanifest", "application/manifest+json", false},
      {"manifest.json", "application/manifest+json", false},
      {"font.subset.0123abcd.woff2", "font/woff2", true},
      {"README", "application/octet-stream", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StaticFiles::TypeOf(c.name), c.type) << c.name;
    EXPECT_EQ(StaticFiles::IsContentHashed(c.name), c.hashed) << c.name;
  }
}

}  // namespace
}  // namespace cloud
