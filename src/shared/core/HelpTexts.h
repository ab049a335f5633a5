#pragma once

#include <QString>

// The help topics of the windows that have a help command.
enum class HelpTopic {
    Avvio,        // launcher: "Uno sguardo a Rotamondo"
    Autoparco,    // vehicle card
    Scadenze,     // deadline menu
    Servizi,      // trip card
    RiepCosti,    // fuel and distance summary
    ExpAutoparco, // vehicle export
    ExpServizi,   // trip export
    Importa,      // the import of vehicles and trips
    Grafici,      // the charts of the summary and of a vehicle
};

namespace help {

// Every topic, in the order of the enumeration.
inline constexpr HelpTopic allTopics[] = {
    HelpTopic::Avvio,        HelpTopic::Autoparco,  HelpTopic::Scadenze, HelpTopic::Servizi, HelpTopic::RiepCosti,
    HelpTopic::ExpAutoparco, HelpTopic::ExpServizi, HelpTopic::Importa,  HelpTopic::Grafici,
};

// The title shown above the text of the help window.
QString title(HelpTopic topic);
// The text of the topic: plain paragraphs separated by "\r\n\r\n".
QString text(HelpTopic topic);

} // namespace help
