/*
 * Gathers --plz, --names, --city and --complete into one choice of addresses and makes it current
 * only as the last step, so a Failure on the way leaves the earlier choice standing.
 */
#include "tools/adressen-tool/command.h"

#include "choice/address_choice.h"
#include "choice/current_choice.h"

namespace tool {

void takeAddressChoice(const Command& command)
{
    choice::AddressChoice chosen;
    if (command.plz && !choice::readPlzRange(*command.plz, chosen))
        throw Failure{BAD_INPUT, "--plz needs a range of postal codes, FROM-TO, as 80000-81999; not " + *command.plz + "."};
    if (command.names && !choice::readNameRange(*command.names, chosen))
        throw Failure{BAD_INPUT, "--names needs a range of names, FROM..TO, as A..M; not " + *command.names + "."};
    if (command.city) {
        chosen.city = *command.city;
        // An empty name and one of blanks alone both fail here; " Bonn" passes and keeps its
        // leading blank.
        if (chosen.city.find_first_not_of(' ') == std::string::npos)
            throw Failure{BAD_INPUT, "--city needs the name of a city."};
    }
    chosen.complete = command.complete;
    if (const std::string problem = choice::problemWith(chosen); !problem.empty())
        throw Failure{BAD_INPUT, problem};
    choice::choose(chosen);
}

} // namespace tool
