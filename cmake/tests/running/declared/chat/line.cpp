/*
 * Declares the client pointer itself, without a header, and line() names it.
 */
namespace lobbyClientNS {
class Client;
extern Client* client;
} // namespace lobbyClientNS

void line()
{
    (void)lobbyClientNS::client;
}
