/*
 * Passes a list of paths from one process to another over a local socket. handOver writes the
 * paths joined by line breaks and ends them with a zero byte; the callbacks set up by listen
 * collect bytes until that zero, hang up and then pass the list on. The hang-up is what handOver
 * waits for last.
 */
#include "views/shell/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>

namespace vantor {

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder) : name_(ServerName(dataFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  // Resolving links and ".." gives two spellings of one folder the same name. If that fails, the
  // path is hashed as it was given.
  std::filesystem::path folder = std::filesystem::weakly_canonical(dataFolder, ec);
  if (ec) folder = dataFolder;
  QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()), QCryptographicHash::Sha1);
  // Twelve hex digits of the hash keep the name short, as the path of a Unix socket has a small
  // length limit.
  return QString("vantor-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash.toHex().left(12)));
}

bool SingleInstance::handOver(const QStringList& paths, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(paths.join('\n').toUtf8());
  socket.write(QByteArray(1, '\0'));  // the end of the command line
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The receiver closes the connection once it has read everything.
  socket.waitForDisconnected(timeoutMs);
  // Once the bytes are written the hand-over counts as done, even when the receiver has not hung
  // up in time.
  return true;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> onReceived) {
  onReceived_ = std::move(onReceived);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket left by a program that ended without closing it: nobody answers on it.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500)) {
      server_.reset();
      return false;
    }
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) {
      server_.reset();
      return false;
    }
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      // The bytes may arrive in several pieces, so each connection has its own buffer, kept alive
      // by the callback that shares it.
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        qsizetype end = buffer->indexOf('\0');
        if (end < 0) return;
        QStringList paths = QString::fromUtf8(buffer->left(end)).split('\n', Qt::SkipEmptyParts);
        buffer->clear();
        socket->disconnectFromServer();
        if (onReceived_) onReceived_(paths);
      });
    }
  });
  return true;
}

}  // namespace vantor
