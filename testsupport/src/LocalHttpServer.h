/*
 * Answers HTTP requests from a table of bodies on a background thread. Tests fill the table
 * through the public Serve, and the private Serve loop looks up each requested path under the same
 * mutex. The loop blocks in accept between requests, so destruction has to wake it before joining
 * the thread.
 */
#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for tests: serves the bodies it is given by path with
// status 200 and anything else with 404, one connection at a time, each closed after its reply.
// Boost 1.74's coroutine header uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Talvesk::Test
{
class LocalHttpServer
{
public:
    // Port 0 lets the system pick a free port, which Url reads back. The acceptor listens from
    // here on, so a client may connect before the thread reaches accept.
    LocalHttpServer() : mAcceptor(mContext, {boost::asio::ip::make_address("127.0.0.1"), 0})
    {
        mThread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        // Must come before the poke: otherwise the loop would take the poke for a request and wait
        // for its header, while poke stays open until after the join.
        mStop = true;
        boost::system::error_code ignored;
        // Wakes the blocking accept.
        boost::asio::ip::tcp::socket poke(mContext);
        poke.connect(mAcceptor.local_endpoint(), ignored);
        mThread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Serve(const std::string& inPath, std::string inBody, std::string inType = "audio/mpeg")
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A second call for the same path replaces its body and type.
        mBodies[inPath] = {std::move(inBody), std::move(inType)};
    }
    std::string Url(const std::string& inPath) const
    {
        return "http://127.0.0.1:" + std::to_string(mAcceptor.local_endpoint().port()) + inPath;
    }
    int Requests() const { return mRequests.load(); }

private:
    void Serve()
    {
        while (!mStop)
        {
            boost::asio::ip::tcp::socket socket(mContext);
            boost::system::error_code error;
            mAcceptor.accept(socket, error);
            if (error || mStop)
                continue;
            boost::asio::streambuf request;
            boost::asio::read_until(socket, request, "\r\n\r\n", error);
            if (error)
                continue;
            // Counted once the whole header has arrived, so 404 replies count and the destructor's
            // poke does not.
            ++mRequests;
            std::istream lines(&request);
            std::string method, path;
            // The path is compared as sent, query included: "/a?x=1" does not find "/a".
            lines >> method >> path;
            std::string head, body;
            {
                // The body is copied out under the lock, so a slow client does not hold up the
                // public Serve.
                std::lock_guard<std::mutex> lock(mMutex);
                const auto it = mBodies.find(path);
                if (it == mBodies.end())
                {
                    body = "<html>not found</html>";
                    head = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n";
                }
                else
                {
                    body = it->second.first;
                    head = "HTTP/1.0 200 OK\r\nContent-Type: " + it->second.second + "\r\n";
                }
            }
            head +=
                "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
            boost::asio::write(socket, boost::asio::buffer(head), error);
            boost::asio::write(socket, boost::asio::buffer(body), error);
            socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, error);
        }
    }

    // Declared before the acceptor, which is constructed from it.
    boost::asio::io_context mContext;
    boost::asio::ip::tcp::acceptor mAcceptor;
    std::mutex mMutex;
    std::map<std::string, std::pair<std::string, std::string>> mBodies;
    std::atomic<bool> mStop{false};
    std::atomic<int> mRequests{0};
    std::thread mThread;
};
} // namespace Talvesk::Test
