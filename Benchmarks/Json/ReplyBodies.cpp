/*
 * Builds login replies of a chosen size: a fixed set of members that the records take, then
 * numbered filler members until the target is reached. The same size gives the same bytes each
 * time, so decoders can be compared on equal input.
 */
#include "ReplyBodies.h"

#include <cstdio>

namespace
{
const char* const KnownMembers =
    R"~("Result":"1","Message":"Accesso eseguito correttamente. Benvenuta!",)~"
    R"~("Content":{"Id":"000482913","Name":"Ada","Cognome":"Rossi Bianchi","Username":"ada.rossi.2014",)~"
    R"~("Email":"ada.rossi@scuola-primaria-verdi.example.it","IdDocente":"7731","DocenteNome":"Maria Grazia",)~"
    R"~("DocenteCognome":"Esposito","DocenteScuola":"Istituto Comprensivo \"Giuseppe Verdi\"",)~"
    R"~("DocenteTipologiaScuola":"Scuola primaria statale","DocenteIdTipologiaScuola":"2",)~"
    R"~("DocenteLocalitaIstitutoScolastico":"Sant'Ambrogio di Torino (TO)"})~";

/** One member that no field takes; the kinds rotate so that every part of the grammar is exercised. */
void AppendUnknownMember(std::string& Body, int Index)
{
	char Buffer[512];
	switch (Index % 6)
	{
		case 0:
			std::snprintf(
			    Buffer, sizeof(Buffer),
			    R"~("Nota%06d":"Lezione n. %d: l'attivit\u00e0 \u00e8 stata completata \u2014 citt\u00e0 di )~"
			    "Citt\xC3\xA0 \\\"Verde\\\"\\n\"",
			    Index, Index);
			break;
		case 1:
			// Index 7 gives "Punteggio000007":259.07, from 7 * 37 and 7 % 100.
			std::snprintf(Buffer, sizeof(Buffer), R"~("Punteggio%06d":%d.%02d)~", Index, Index * 37 % 100000,
			              Index % 100);
			break;
		case 2:
			std::snprintf(Buffer, sizeof(Buffer),
			              R"~("Esercizio%06d":{"id":%d,"titolo":"Frazioni e decimali","completato":true,)~"
			              R"~("tentativi":[1,2,3],"voto":8.5,"note":null})~",
			              Index, Index);
			break;
		case 3:
			std::snprintf(Buffer, sizeof(Buffer), R"~("Storico%06d":[%d,%d,%d,-%d.5e-3,"settimana",false])~", Index,
			              Index, Index + 1, Index + 2, Index);
			break;
		case 4:
			std::snprintf(Buffer, sizeof(Buffer), R"~("Attivo%06d":true)~", Index);
			break;
		default:
			std::snprintf(Buffer, sizeof(Buffer), R"~("Vuoto%06d":null)~", Index);
			break;
	}
	Body += Buffer;
}

} // namespace

std::string MakeLoginReplyBody(size_t TargetBytes)
{
	std::string Body = "{";
	Body.reserve(TargetBytes + 512);
	Body += KnownMembers;
	// The 2 stands for the closing newline and brace. The body is at least TargetBytes long and
	// may overshoot by part of one member; a target below the known members adds no filler.
	for (int Index = 0; Body.size() + 2 < TargetBytes; ++Index)
	{
		Body += ",\n\t";
		AppendUnknownMember(Body, Index);
	}
	Body += "\n}";
	return Body;
}
