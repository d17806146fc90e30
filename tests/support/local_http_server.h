#pragma once
// A small HTTP server on 127.0.0.1 for the tests of web downloads and the update check: it serves
// fixed bodies by path ("/v.txt" -> body), anything else is 404, one request at a time, and
// counts the requests it was sent. A body "REDIRECT <address>" answers 302 with that Location.

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace vantor::test {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::map<std::string, std::string> pages);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }

 private:
  void serve();

  std::map<std::string, std::string> pages_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vantor::test
