// kv-console <server name> <command line> [<command line> ...]
// Sends each line as a request and prints, for each, "sent: <line>" once it is posted and
// "reply: <text>" (or "error: <code>") once answered, flushing after every line so that a
// program reading the output sees where the client stands. Exit status 0 when every line got a
// reply, 1 when one failed, 2 on bad arguments.
#include "wrapperlib/src/Remote/IPC/IPCClient.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int inArgc, char** inArgv)
{
    if (inArgc < 3)
    {
        std::cerr << "usage: kv-console <server name> <command line> [<command line> ...]\n";
        return 2;
    }
    Talvesk::IPC::IPCClient client("kv-console", inArgv[1], [](const std::string&) {});
    int status = 0;
    for (int i = 2; i < inArgc; ++i)
    {
        const std::string line = inArgv[i];
        Talvesk::IPC::IPCErrorCode result = client.SendRequest(line, true);
        if (result.code == Talvesk::IPC::IPCErrorCode::kSuccess)
        {
            std::cout << "sent: " << line << std::endl;
            std::string reply;
            result = client.GetReply(reply);
            if (result.code == Talvesk::IPC::IPCErrorCode::kSuccess)
            {
                // One reply per output line: line breaks travel as "\n".
                std::string flat;
                for (const char c : reply)
                    flat += c == '\n' ? std::string("\\n") : std::string(1, c);
                std::cout << "reply: " << flat << std::endl;
                continue;
            }
        }
        std::cout << "error: " << result.code << " " << result.message << std::endl;
        status = 1;
    }
    return status;
}
