/*
 * Builds the Italian help pages: a title and a body for each HelpTopic value. Each body is a list
 * of paragraphs joined by paragraphs with an empty line between them. The two export topics share
 * one template, filled with the archive, the file name and what a row stands for. title and text
 * switch over the topics and return an empty string for a value outside the switch.
 */
#include "shared/core/HelpTexts.h"

#include <QStringList>

namespace {

// Separates paragraphs with two CR LF pairs, so one empty line stands between them in
// Windows-style text; an empty list gives an empty string.
QString paragraphs(const QStringList& list)
{
    return list.join(QStringLiteral("\r\n\r\n"));
}

// Start page: what the program covers, then one paragraph for each work area (vehicle records,
// upcoming deadlines, trip log, fuel summary), then shared use over a network, the access
// password, running from a USB stick, backups, and a closing pointer to each area's own help page
// and the PDF manual.
QString avvio()
{
    // The user is told several things here. All archives are plain files in the program folder,
    // and several workstations may share that folder over a network, with the last save winning
    // when two people edit the same record. A password asked at start protects every archive and
    // ignores letter case. Copying the folder, with the program closed, carries or backs up every
    // archive, photo and attachment.
    return paragraphs({
        QStringLiteral("Rotamondo è il programma con cui l'azienda tiene in ordine tutto ciò che riguarda il proprio "
                       "parco automezzi: le schede dei veicoli, le scadenze da rispettare, il registro dei viaggi "
                       "effettuati e il riepilogo dei consumi di carburante e dei chilometri percorsi. Dalla schermata "
                       "principale si accede alle quattro aree di lavoro facendo clic sulle rispettive immagini; "
                       "chiudendo un'area di lavoro si torna sempre a questa schermata."),
        QStringLiteral(
            "PARCO AUTOMEZZI. Per ogni veicolo si compila una scheda descrittiva: tipo, destinazione ed uso, "
            "marca, modello, targa, immatricolazione, pneumatici, alimentazione, dati dell'assicurazione, "
            "proprietario, autista, meccanico, le quattro date di scadenza (revisione, tagliando, "
            "assicurazione e bollo) e le note. Alla scheda si possono associare una foto del veicolo, fino "
            "a tre file allegati (fatture, documenti scansionati e simili) e il registro dei costi "
            "sostenuti. Le schede si ritrovano con la ricerca per chiavi parziali, si stampano su un foglio "
            "A4 con anteprima e si esportano tutte insieme in un file di Microsoft Excel."),
        QStringLiteral("SCADENZE IMMINENTI. Con un clic si ottiene l'elenco dei veicoli che hanno la revisione, il "
                       "tagliando, l'assicurazione o il bollo già scaduti o in scadenza nei prossimi sette giorni. "
                       "Ogni elenco si può stampare. Dopo aver provveduto alla scadenza basta inserire la nuova data "
                       "nella scheda del veicolo e annotare la spesa nella gestione dei costi."),
        QStringLiteral(
            "REGISTRO VIAGGI. Per ogni viaggio si registrano partenza e rientro, destinazione, itinerario, "
            "scopo, veicolo utilizzato, conducenti, passeggeri e merce trasportata, fino a cinque "
            "rifornimenti di carburante e le letture del contachilometri. Il programma calcola i litri "
            "consumati, la spesa per il carburante e i chilometri percorsi; i viaggi non ancora conclusi "
            "si segnano come \"in corso\" e si ritrovano in un elenco apposito. Ogni viaggio si può cercare, "
            "duplicare, stampare come scheda riepilogativa ed esportare in Microsoft Excel."),
        QStringLiteral(
            "CONSUMI CARBURANTE. Indicando un anno, un intervallo di date e, se si vuole, una targa e una "
            "destinazione, si ottiene l'elenco dei viaggi del periodo con il totale dei litri di carburante, "
            "dei chilometri percorsi e della spesa sostenuta. Il riepilogo si può consultare a video e "
            "stampare."),
        QStringLiteral("LAVORO IN RETE. Tutti gli archivi sono semplici file contenuti nella cartella del programma. "
                       "Se la cartella viene posta su un disco di rete condiviso, più postazioni possono avviare il "
                       "programma da lì e consultare e aggiornare gli stessi archivi. Conviene evitare che due "
                       "persone modifichino nello stesso momento la stessa scheda: resta valido l'ultimo salvataggio."),
        QStringLiteral("PASSWORD DI ACCESSO. All'avvio il programma chiede una password, che protegge tutti gli "
                       "archivi. Al primo accesso la password è primoingressox. È consigliabile sostituirla subito "
                       "con una password personale mediante il pulsante \"Cambia password\" della finestra di "
                       "accesso; la password si può poi cambiare ogni volta che lo si desidera. Le lettere maiuscole "
                       "e minuscole non sono distinte."),
        QStringLiteral("CHIAVETTA USB E COPIE DI SICUREZZA. Il programma non richiede installazione: copiando la sua "
                       "cartella su una chiavetta USB lo si può usare su qualsiasi computer, portando con sé tutti gli "
                       "archivi, le foto e i documenti allegati. Copiare la cartella del programma è anche il modo più "
                       "rapido per fare una copia di sicurezza di tutti i dati: si consiglia di farlo con regolarità, "
                       "a programma chiuso."),
        QStringLiteral("Rotamondo è pensato per aziende, enti, associazioni e professionisti che gestiscono uno o più "
                       "veicoli e desiderano uno strumento semplice, che non richiede competenze informatiche, per "
                       "avere sempre sotto controllo mezzi, scadenze, viaggi e costi. Per ogni area di lavoro è "
                       "disponibile una pagina di guida specifica, richiamabile con l'icona del punto interrogativo; "
                       "il manuale completo in formato PDF si apre con il collegamento in fondo a questa finestra."),
    });
}

// Help for the vehicle records: the fields of a record, the required ones, navigation and saving,
// the photo and slide show, duplicating, attachments, partial-key search, deadline dates picked
// from a calendar, the cost register, and print, export and import.
QString autoparco()
{
    // The text commits to several figures: four required fields (type, make, model, plate) and the
    // plate written in upper case. Photos are JPEG or bitmap, with one slide every six seconds. A
    // record has at most three attachments, copied into Documenti_Allegati. Records print on A4,
    // and the export file is Parco_Automezzi.xls. The search example, "fi" finding two makes,
    // describes a match on a fragment anywhere in a field regardless of case.
    return paragraphs({
        QStringLiteral("La scheda del veicolo raccoglie i dati descrittivi di un automezzo: tipo di veicolo, "
                       "destinazione ed uso, marca, modello, targa, immatricolazione, colore, telaio, pneumatici, "
                       "stato del veicolo, chilometri percorsi con la data della lettura, alimentazione, cilindrata, "
                       "potenza in kW, compatibilità ambientale, numero di posti, portata massima, compagnia "
                       "assicurativa con il relativo telefono e l'importo della polizza, incidenti subiti, "
                       "proprietario, autista e meccanico con i loro numeri di telefono, le date di scadenza di "
                       "revisione, tagliando, assicurazione e bollo, e infine le note. Premendo Invio si passa al "
                       "campo successivo."),
        QStringLiteral("I campi obbligatori sono quattro: tipo di veicolo, marca, modello e targa. Senza di essi la "
                       "scheda non può essere salvata e il programma indica quale campo manca. La targa viene scritta "
                       "automaticamente in maiuscolo."),
        QStringLiteral("Il pulsante Nuovo prepara una scheda vuota; il pulsante Salva inserisce la scheda in archivio "
                       "oppure, se la scheda era già archiviata, salva le modifiche apportate. Le frecce della barra "
                       "dei comandi mostrano la prima, la precedente, la successiva e l'ultima scheda in archivio; il "
                       "numero tra le frecce indica la posizione della scheda visualizzata. Attenzione: passando a "
                       "un'altra scheda le modifiche non salvate vanno perse."),
        QStringLiteral(
            "La foto del veicolo si carica con il pulsante \"Carica foto\" scegliendo un file in formato JPEG "
            "o bitmap; viene archiviata insieme alla scheda quando si preme Salva. Sotto la foto si trovano "
            "i pulsanti per salvarne una copia su disco, per cancellarla e per ingrandirla a tutto schermo "
            "(un clic sulla foto ingrandita chiude la finestra). Il pulsante dello slide show mostra in "
            "sequenza le foto di tutti i veicoli in archivio, una ogni sei secondi; un clic sull'immagine "
            "interrompe la proiezione."),
        QStringLiteral(
            "Il pulsante Duplica crea una nuova scheda copiando i dati di quella visualizzata, escluse la "
            "foto e gli allegati: è comodo per inserire più veicoli simili. La duplicazione è possibile "
            "solo per una scheda già presente in archivio; al termine si modificano i dati e si preme Salva."),
        QStringLiteral(
            "Con il pulsante \"Allega file\" si possono associare alla scheda fino a tre documenti, ciascuno "
            "con una breve descrizione. Il file scelto viene copiato nella cartella Documenti_Allegati del "
            "programma e potrà essere aperto in ogni momento con il pulsante Apri. Gli allegati vengono "
            "memorizzati nella scheda al successivo salvataggio."),
        QStringLiteral("Il pulsante Trova apre la ricerca delle schede: si possono riempire uno o più campi (tipo, "
                       "destinazione, marca, modello, targa, stato, autista, meccanico, proprietario, note) anche "
                       "solo con una parte del testo, ad esempio \"fi\" per trovare sia FIAT sia Alfiere. Vengono "
                       "elencati i veicoli che soddisfano tutti i filtri indicati; lasciando vuoti tutti i campi si "
                       "ottiene l'elenco completo. Un doppio clic su una voce richiama la scheda."),
        QStringLiteral("Le date di scadenza non si digitano: si fa clic sul campo e si preme un tasto qualsiasi per "
                       "aprire il calendario, si sceglie il giorno e si preme Importa. Il tasto Canc o il tasto "
                       "Backspace svuotano il campo. Tenere aggiornate queste date è importante, perché su di esse si "
                       "basano gli elenchi delle Scadenze Imminenti."),
        QStringLiteral(
            "Il pulsante \"Gestione costi\" apre il registro delle spese sostenute per il veicolo "
            "(disponibile dopo che la scheda è stata salvata). \"Aggiungi costo\" permette di annotare "
            "data, causale, pagatore, beneficiario e importo di una nuova spesa; \"Modifica costo\" "
            "corregge la voce selezionata nell'elenco. In fondo all'elenco compare il totale dei costi, e il "
            "pulsante Stampa produce il riepilogo su carta con il totale."),
        QStringLiteral("I pulsanti Anteprima e Stampa producono la scheda del veicolo su un foglio A4 con la foto e "
                       "tutti i dati visualizzati, anche se non ancora salvati. Il pulsante Esporta trasferisce "
                       "l'intero archivio dei veicoli in un file di Microsoft Excel (Parco_Automezzi.xls) che si può "
                       "aprire con qualsiasi foglio di calcolo. Il pulsante Importa aggiunge all'archivio i veicoli "
                       "di un foglio di calcolo."),
    });
}

// Help for upcoming deadlines: the four lists (inspection, service, insurance, road tax), what
// each list holds, printing, renewing a deadline, and saving the next twelve months as a calendar
// file.
QString scadenze()
{
    // The user is promised these rules. A list takes every past date and the dates up to the
    // warning days ahead, 7 unless set from 1 to 365. Rows run from the oldest date, and vehicles
    // without a date are left out. Renewing proposes two years on for the inspection and one year
    // for the others. The .ics file holds one-day events with reminders at the warning days, and
    // importing it again updates the events instead of duplicating them.
    return paragraphs({
        QStringLiteral("Questa area di lavoro segnala i veicoli che richiedono attenzione. I quattro pulsanti "
                       "aprono ciascuno un elenco: veicoli con la revisione, con il tagliando, con l'assicurazione o "
                       "con il bollo in scadenza o già scaduti."),
        QStringLiteral("Ogni elenco comprende tutti i veicoli la cui data di scadenza è già passata, anche da molto "
                       "tempo, oppure cade oggi o nei prossimi giorni di preavviso: 7, se non si cambiano nella "
                       "casella Giorni di preavviso delle scadenze, da 1 a 365. Per ciascun veicolo sono indicati "
                       "tipo, marca e modello, targa, data di scadenza, quanto manca o da quanto è scaduta (in rosso "
                       "le scadenze già passate), chilometri percorsi e titolare. Le righe sono in ordine di data, "
                       "dalla scadenza più vecchia. I veicoli senza data di scadenza non vengono elencati."),
        QStringLiteral("Il pulsante Stampa di ogni elenco produce un promemoria su carta, utile da consegnare a chi "
                       "dovrà occuparsi delle pratiche. Un doppio clic (o Invio) su una riga apre la scheda del "
                       "veicolo."),
        QStringLiteral("Dopo aver provveduto a una scadenza (ad esempio dopo aver pagato il bollo), selezionare il "
                       "veicolo nell'elenco e premere Rinnova: il programma propone la data successiva (due anni "
                       "dopo per la revisione, un anno dopo per le altre scadenze), che si può cambiare con il "
                       "calendario; Conferma la registra nella scheda del veicolo e il veicolo scompare "
                       "dall'elenco. Si consiglia di registrare anche la spesa sostenuta nella gestione dei costi "
                       "del veicolo, così da avere sempre il quadro completo di quanto è costato."),
        QStringLiteral("Il pulsante Calendario delle scadenze salva le scadenze dei prossimi 12 mesi in un file "
                       ".ics, da importare nel programma di calendario (Outlook, Thunderbird, Google Calendar...): "
                       "ogni scadenza è un evento di un giorno con un promemoria ai giorni di preavviso. Importando "
                       "di nuovo il file, gli eventi già presenti vengono aggiornati, non duplicati."),
    });
}

// Help for the trip log: the fields of a trip, taking the vehicle from the vehicle archive,
// odometer readings, up to five refuellings with their totals, trips in progress, navigation and
// required fields, search, duplication, attachments, print, export and import. It includes the
// method for real consumption: a full tank before leaving goes unrecorded, while every later
// refuelling and the full tank on return are recorded, so the recorded litres and amounts equal
// what the trip used.
QString servizi()
{
    // The text states these rules. A new trip starts with the current date and time, and totals
    // are recomputed before saving. The required fields are departure date, destination, make,
    // model and plate. A search matches every text given, so a month and year typed into the
    // departure date finds the trips of that month, which relies on dates written dd/mm/yyyy as
    // formatDate writes them. The export file is Viaggi.xls.
    return paragraphs({
        QStringLiteral("Il registro viaggi conserva una scheda per ogni viaggio: data e ora di partenza e di rientro, "
                       "luogo di destinazione, itinerario, scopo del viaggio, marca e modello del veicolo, targa, "
                       "conduttore ed eventuale conduttore supplementare, altre persone a bordo con il totale dei "
                       "viaggiatori e merce trasportata. Una nuova scheda propone già la data e l'ora correnti come "
                       "partenza."),
        QStringLiteral("Marca, modello e targa si possono prendere direttamente dall'archivio dei veicoli: il pulsante "
                       "con la freccia rossa accanto al campo del veicolo apre la ricerca del Parco Automezzi, e un "
                       "doppio clic sul veicolo trovato ne copia i dati nella scheda del viaggio."),
        QStringLiteral("Nella sezione dei chilometri si annotano le letture del contachilometri alla partenza e al "
                       "rientro; il pulsante CALCOLA ricava i chilometri percorsi."),
        QStringLiteral("Nella sezione dei rifornimenti si possono annotare fino a cinque rifornimenti, ciascuno con "
                       "data, ora, stazione di servizio, litri e importo pagato. Il pulsante \"CALCOLA  >>\" somma i "
                       "litri e gli importi e mostra i totali."),
        QStringLiteral(
            "Per conoscere il consumo reale del viaggio si procede così: prima della partenza si fa il pieno "
            "senza annotarlo; durante il viaggio si annotano litri e importo di ogni rifornimento; al rientro "
            "si fa di nuovo il pieno e si annota anche questo. La somma dei litri e degli importi annotati "
            "corrisponde esattamente al carburante consumato e alla sua spesa. Le istruzioni illustrate si "
            "aprono con l'icona \"istruzioni\" della sezione rifornimenti."),
        QStringLiteral(
            "Se il viaggio non è ancora terminato, spuntare la casella \"Viaggio in corso\" prima di salvare. "
            "Il pulsante con l'automobile rossa mostra l'elenco dei viaggi in corso: un doppio clic su una "
            "voce richiama la scheda, che potrà essere completata al rientro togliendo la spunta e salvando."),
        QStringLiteral(
            "Il pulsante Nuovo prepara una scheda vuota; Salva inserisce la scheda in archivio o ne salva le "
            "modifiche; le frecce mostrano la prima, la precedente, la successiva e l'ultima scheda. Prima "
            "del salvataggio il programma ricalcola i totali dei rifornimenti e dei chilometri. I campi "
            "obbligatori sono la data di partenza, il luogo di destinazione, la marca e il modello del "
            "veicolo e la targa. Le date si inseriscono dal calendario: fare clic sul campo e premere un "
            "tasto qualsiasi; Canc o Backspace svuotano il campo."),
        QStringLiteral(
            "Il pulsante Trova cerca i viaggi in archivio per chiavi parziali: date di partenza e di rientro, "
            "destinazione, itinerario, scopo, merce trasportata, veicolo, targa, conduttore e altre persone a "
            "bordo. Vengono elencati i viaggi che "
            "contengono tutti i testi indicati; ad esempio scrivendo 03/2024 nella data di partenza si "
            "ottengono tutti i viaggi iniziati nel marzo 2024. Un doppio clic su una voce richiama la scheda."),
        QStringLiteral(
            "Il pulsante Duplica crea un nuovo viaggio a partire da quello visualizzato, con la data e l'ora "
            "correnti e senza allegati: è utile per i viaggi che si ripetono. Con \"Allega file\" si "
            "possono associare al viaggio fino a tre documenti, ad esempio le ricevute dei rifornimenti."),
        QStringLiteral("Il pulsante Stampa produce la scheda riepilogativa del viaggio su un foglio A4; il pulsante "
                       "Esporta trasferisce l'intero registro in un file di Microsoft Excel (Viaggi.xls); il pulsante "
                       "Importa aggiunge al registro i viaggi di un foglio di calcolo."),
    });
}

// Help for the fuel and mileage summary: choosing a year, an optional plate and destination and a
// day-and-month range, what each row and the totals show, average consumption and cost per
// kilometre, trips left out for unreadable data, and printing.
QString riepCosti()
{
    // Rules stated to the user: the range matches the departure date and includes both ends. Rows
    // sort as text, then by day. Averages are litres per 100 km and cost per km, shown as "- - -"
    // when the kilometres are not above zero. A trip with an unreadable date, litres, kilometres
    // or cost is skipped and counted in a closing notice. A blank plate and destination take every
    // trip, and part of a plate matches any plate that contains it.
    return paragraphs({
        QStringLiteral("Il riepilogo raccoglie i viaggi del registro in un periodo scelto e ne calcola i totali. "
                       "Indicare l'anno solare con quattro cifre, poi, se si desidera, la targa del veicolo (digitata "
                       "oppure importata dal Parco Automezzi con il pulsante accanto al campo) e il luogo di "
                       "destinazione. Infine scegliere dagli elenchi a cascata il giorno e il mese di inizio e di fine "
                       "del periodo e premere \"Visualizza riepilogo\". Vengono considerati i viaggi la cui data di "
                       "partenza cade nel periodo, estremi compresi."),
        QStringLiteral("Ogni riga del riepilogo mostra un viaggio: data di partenza e di rientro, luogo di "
                       "destinazione, marca e modello del veicolo, targa, litri di carburante, chilometri percorsi e "
                       "costo del carburante. Le righe sono ordinate per testo, quindi per giorno della data di "
                       "partenza. Il campo Trova permette di cercare una parola nell'elenco; premendo di nuovo Trova "
                       "si passa alla riga successiva che la contiene."),
        QStringLiteral("Sotto l'elenco compaiono l'intervallo selezionato, il totale dei litri di carburante, il "
                       "totale dei chilometri percorsi e il totale dei costi del carburante dei viaggi elencati."),
        QStringLiteral("Accanto ai totali si leggono il consumo medio, in litri ogni 100 km, e il costo del carburante "
                       "per ogni chilometro percorso: sono i valori con cui confrontare tra loro i veicoli. Se i "
                       "chilometri percorsi non sono superiori a zero, al loro posto compare \"- - -\"."),
        QStringLiteral(
            "Un viaggio la cui data di partenza, i cui litri, chilometri o costo non risultano leggibili non "
            "viene incluso nel riepilogo: al termine un avviso indica quanti viaggi sono stati esclusi, in "
            "modo da poterne correggere i dati nel Registro Viaggi. I totali si riferiscono sempre ai soli "
            "viaggi elencati."),
        QStringLiteral("Lasciando in bianco la targa e la destinazione si ottiene il riepilogo di tutti i viaggi del "
                       "periodo, con tutti i veicoli insieme. Indicando solo la destinazione si ottengono i viaggi "
                       "verso quella località con qualsiasi veicolo."),
        QStringLiteral("Il campo della targa è il più importante: per conoscere il consumo e il costo di un singolo "
                       "veicolo è necessario indicarne la targa, altrimenti i totali sommano veicoli diversi. Basta "
                       "anche una parte della targa, ma attenzione che non sia comune ad altri veicoli."),
        QStringLiteral("Il pulsante \"Stampa riepilogo\" stampa l'elenco dei viaggi seguito dall'intervallo, dai "
                       "totali, dal consumo medio e dal costo per chilometro, dopo una richiesta di conferma."),
    });
}

// One help page for both export windows: `archive` names what the table shows, `file` the
// spreadsheet written to the program folder, and `records` what each row stands for. A single
// multi-argument arg call fills %1, %2 and %3 in that order, so a % sign inside an argument is not
// taken as a placeholder.
QString export_(const QString& archive, const QString& file, const QString& records)
{
    // The text promises that each cell keeps the record text as written: a leading zero stays, a
    // leading "=" does not become a formula, and <, > and & show as they are. It also says each
    // export replaces the previous file, which must not be open in the spreadsheet at the time.
    return paragraphs({
        QStringLiteral("Questa finestra mostra %1 in una tabella e permette di esportarlo in un foglio di calcolo. Il "
                       "file prodotto, %2, si trova nella cartella del programma e si apre con Microsoft Excel, "
                       "LibreOffice Calc o qualsiasi altro foglio di calcolo compatibile: contiene una riga di "
                       "intestazione e una riga per ogni %3.")
            .arg(archive, file, records),
        QStringLiteral("Per esportare, fare clic sull'icona di esportazione nella barra in alto e confermare. "
                       "L'operazione può richiedere alcuni minuti se l'archivio contiene molte schede."),
        QStringLiteral("Al termine il programma chiede se si vuole aprire il file: rispondendo Sì il file viene "
                       "aperto con il foglio di calcolo predefinito del computer."),
        QStringLiteral("Ogni cella del foglio contiene il testo della scheda così come è stato scritto: un numero di "
                       "telefono conserva lo zero iniziale, un testo che comincia con \"=\" non diventa una formula e "
                       "i simboli come <, > e & restano visibili."),
        QStringLiteral("Ogni nuova esportazione sostituisce il file precedente. Per conservare i dati esportati, "
                       "salvare il file dal foglio di calcolo con il comando \"Salva con nome\", scegliendo il nome e "
                       "la cartella che si preferiscono. Prima di una nuova esportazione assicurarsi che il file non "
                       "sia aperto nel foglio di calcolo."),
    });
}

// Help for the charts: those opened from the fuel summary (kilometres, litres and cost by month,
// average consumption, cost per km by plate) and those opened from a vehicle record (its costs
// beside its fuel spending, the running total cost of ownership, kilometres and consumption), plus
// printing and saving a chart.
QString grafici()
{
    // The text states these limits. There is one consumption line per plate for up to eight
    // plates, otherwise a single line. Cost-per-km bars cover the top twenty plates and gather the
    // rest into "altri". Averages count only trips with kilometres, so a month without such trips
    // breaks the line and a plate without kilometres has no bar. An undated cost is left out and
    // an invalid amount counts as 0. Charts print on landscape A4 and save as PNG, or as PDF when
    // the name ends in .pdf.
    return paragraphs({
        QStringLiteral("Il pulsante Grafici del riepilogo dei consumi mostra in grafico gli stessi viaggi del "
                       "riepilogo, con lo stesso periodo e gli stessi filtri: i chilometri percorsi per mese, i litri "
                       "e il costo del carburante per mese, il consumo medio in litri ogni 100 km per mese (una linea "
                       "per ogni targa quando le targhe sono al massimo otto, altrimenti una sola linea per tutti i "
                       "veicoli) e il costo del carburante per km di ogni targa, dal più alto al più basso; oltre le "
                       "prime venti targhe le altre sono riunite nella barra \"altri\"."),
        QStringLiteral("Il consumo medio e il costo per km contano soltanto i viaggi con chilometri percorsi, come "
                       "nel riepilogo: un viaggio in corso non pesa sulle medie. Un mese senza viaggi con chilometri "
                       "percorsi non ha un consumo e la linea si interrompe; una targa senza chilometri percorsi non "
                       "compare nel grafico del costo per km."),
        QStringLiteral("Il pulsante Grafici della scheda del veicolo mostra, mese per mese, i costi annotati nel "
                       "registro dei costi del veicolo accanto alla spesa per il carburante dei suoi viaggi, con la "
                       "linea del costo totale di possesso (tutti i costi sostenuti fino a quel mese), e i chilometri "
                       "e il consumo medio dei suoi viaggi. Un costo senza una data valida non compare nei grafici; "
                       "un importo non valido vale 0, come nel totale del registro."),
        QStringLiteral("Ogni grafico sta in una scheda della finestra. Il pulsante Stampa grafico stampa il grafico "
                       "visualizzato su un foglio A4 orizzontale con il titolo e il periodo; il pulsante Salva grafico "
                       "lo salva come immagine PNG o, scegliendo un nome che termina con .pdf, come documento PDF."),
    });
}

// Help for importing vehicles and trips from a spreadsheet: the accepted file kinds, matching
// columns by their header with a remembered choice for unknown ones, the accepted forms of dates
// and numbers, the preview and the list of rows that cannot be imported, duplicates, and the save
// that takes all rows or none.
QString importa()
{
    // The two-digit year rule given here, 00-49 for the 2000s and 50-99 for the 1900s, is the rule
    // fullYearOf applies. A vehicle is keyed by its plate: a repeated plate is skipped, or updated
    // with the row's non-empty cells when the update box is ticked. A trip counts as already
    // present with the same plate, departure date, destination and starting odometer. A failed
    // save leaves the archive unchanged.
    return paragraphs({
        QStringLiteral("Il pulsante Importa della scheda dei veicoli e di quella dei viaggi legge un foglio di calcolo "
                       "(Microsoft Excel .xlsx, LibreOffice .ods, un file CSV oppure un'esportazione .xls del "
                       "programma) e ne aggiunge le righe all'archivio: la prima riga del foglio deve contenere le "
                       "intestazioni delle colonne."),
        QStringLiteral("Le colonne sono riconosciute dalla loro intestazione (\"Targa\", \"Marca\", \"Scad. bollo\", "
                       "\"Km percorsi\" e i nomi simili); per ogni colonna non riconosciuta si sceglie dall'elenco "
                       "il campo da riempire oppure \"ignora\". La scelta viene ricordata per i file successivi con le "
                       "stesse intestazioni."),
        QStringLiteral("Le date si possono scrivere come gg/mm/aaaa, gg/mm/aa (da 00 a 49 sono gli anni 2000, da 50 a "
                       "99 gli anni 1900) o aaaa-mm-gg; gli importi e i litri con la virgola o il punto per i "
                       "decimali, con il punto delle migliaia e il simbolo dell'euro; i chilometri e la cilindrata "
                       "come numeri interi, anche con l'unità di misura (\"1.600 cc\")."),
        QStringLiteral("L'anteprima mostra le righe come verranno salvate; l'elenco sottostante indica ogni riga che "
                       "non si può importare, con la colonna e il motivo: una data inesistente, lettere in un "
                       "importo, un testo più lungo del campo (che si può far accorciare con l'apposita casella), "
                       "un campo obbligatorio vuoto. Un veicolo con una targa già in archivio o già presente più "
                       "sopra nel file non viene importato due volte: con \"Aggiorna le schede dei veicoli già in "
                       "archivio\" la sua scheda viene invece aggiornata con le celle non vuote della riga. Un viaggio "
                       "già presente nel registro (stessa targa, data di partenza, destinazione e chilometri alla "
                       "partenza) viene saltato."),
        QStringLiteral("Il pulsante Importa salva tutte le righe in una sola volta: se qualcosa va storto, ad esempio "
                       "il disco è pieno, l'archivio resta esattamente com'era e nessuna riga viene importata."),
    });
}

} // namespace

namespace help {

// Window title for each topic; the final return is reached only for a value outside the
// enumerators and gives an empty title.
QString title(HelpTopic topic)
{
    switch (topic) {
    // A new enumerator needs a case here and one in text, otherwise it gets an empty title and an
    // empty body.
    case HelpTopic::Avvio: return QStringLiteral("Uno sguardo a Rotamondo");
    case HelpTopic::Autoparco: return QStringLiteral("App Parco Automezzi");
    case HelpTopic::Scadenze: return QStringLiteral("App Scadenze Imminenti");
    case HelpTopic::Servizi: return QStringLiteral("App Registro Viaggi");
    case HelpTopic::RiepCosti: return QStringLiteral("App Riepilogo consumi carburante e chilometri percorsi");
    case HelpTopic::ExpAutoparco: return QStringLiteral("Esportazione archivio veicoli in Microsoft Excel");
    case HelpTopic::ExpServizi: return QStringLiteral("Esportazione registro viaggi in Microsoft Excel");
    case HelpTopic::Importa: return QStringLiteral("Importazione di veicoli e viaggi da un foglio di calcolo");
    case HelpTopic::Grafici: return QStringLiteral("Grafici dei consumi e dei costi");
    }
    return {};
}

// Body for each topic, built anew on every call; the two export topics differ only in the three
// phrases passed to export_.
QString text(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::Avvio: return avvio();
    case HelpTopic::Autoparco: return autoparco();
    case HelpTopic::Scadenze: return scadenze();
    case HelpTopic::Servizi: return servizi();
    case HelpTopic::RiepCosti: return riepCosti();
    // Both export pages come from export_, so a change to its wording reaches both; the phrases
    // are inserted mid-sentence and carry their own article.
    case HelpTopic::ExpAutoparco:
        return export_(QStringLiteral("l'intero archivio dei veicoli"), QStringLiteral("Parco_Automezzi.xls"),
                       QStringLiteral("veicolo in archivio"));
    case HelpTopic::ExpServizi:
        return export_(QStringLiteral("l'intero registro dei viaggi"), QStringLiteral("Viaggi.xls"),
                       QStringLiteral("viaggio registrato"));
    case HelpTopic::Importa: return importa();
    case HelpTopic::Grafici: return grafici();
    }
    return {};
}

} // namespace help
