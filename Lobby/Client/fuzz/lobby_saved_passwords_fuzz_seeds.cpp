// Seeds for lobby_saved_passwords_fuzz: files as the login dialog writes
// them, with every line ending, and lines that are not entries.
#include "qvSeedWriter.h"

#include <string>

#include "savedPasswords.h"

int main(int argc, char** argv)
{
    using lobbyClientNS::encodePasswordEntry;
    qvSeedWriter seeds(argc, argv);
    std::string const ann = encodePasswordEntry("Ann", "secret");
    std::string const odd = encodePasswordEntry("a=b", std::string("\n\r\0\xff", 4));
    seeds.put("written", "[passwords]\n" + ann + "\n" + odd + "\n");
    seeds.put("crlf", "[passwords]\r\n" + ann + "\r\n");
    seeds.put("cr", ann + "\r" + odd);
    seeds.put("not_entries", "zz=00\n=41\nabc=1\nbob\n616e6e=\n");
    return seeds.finish();
}
