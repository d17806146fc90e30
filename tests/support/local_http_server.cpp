/*
 * Answers HTTP requests on a loopback port from a fixed table of pages, in one background thread.
 * The constructor opens the socket and starts the thread, which handles one connection after
 * another until the destructor closes the socket and waits for it. The request counter and the
 * stop flag are atomic because both threads use them.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantor::test {

LocalHttpServer::LocalHttpServer(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reports for url().
  addr.sin_port = 0;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ::listen(fd_, 8);
  // The thread starts last, because serve() needs the listening socket and the pages.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // The flag is set before shutdown wakes a blocked accept, so that serve() ends and join can
  // return.
  stop_ = true;
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
  thread_.join();
}

void LocalHttpServer::serve() {
  while (!stop_) {
    int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    ++requests_;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    // The path lies between the 4 characters of "GET " and the next space.
    std::string path = request.size() > 4 ? request.substr(4, request.find(' ', 4) - 4) : std::string();
    auto it = pages_.find(path);
    const std::string kRedirect = "REDIRECT ";
    std::string response = it != pages_.end() && it->second.compare(0, kRedirect.size(), kRedirect) == 0
                               ? "HTTP/1.1 302 Found\r\nLocation: " + it->second.substr(kRedirect.size()) +
                                     "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved"
                           : it == pages_.end()
                               ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                               : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                                     "\r\nLast-Modified: Tue, 26 Jun 2007 18:20:00 GMT\r\nConnection: close\r\n\r\n" +
                                     it->second;
    // write may take only part of the response, so the rest is sent in further rounds.
    for (size_t done = 0; done < response.size();) {
      ssize_t n = ::write(client, response.data() + done, response.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(client);
  }
}

}  // namespace vantor::test
