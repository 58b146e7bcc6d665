/*
 * Keeps one Xvfb server in a function static, so later callers share it until the program exits.
 */
#include "virtual_x.h"

#include "app/x_session.h"

#include <memory>

std::string StartVirtualX()
{
    static std::unique_ptr<xsession::Server> server;
    if (!server && xsession::HaveProgram("Xvfb"))
        server = std::make_unique<xsession::Server>();
    return server && server->Ok() ? server->Name() : std::string();
}
