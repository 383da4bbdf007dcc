namespace lobbyClientNS {
class Client;
extern Client* client;
}

void line() { (void)lobbyClientNS::client; }
