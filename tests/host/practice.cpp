/*
 * Fills a host database with one fixed practice for the host tests: the day stored as oggi, the
 * kLogin user with full registry columns, a second doctor with a professionisti row, nine patients
 * and seven vaccinations. It also adds the exemptions, problems and exams of the first patient.
 * patient and vaccination start each row from defaults shared by every case. Dates are set before,
 * on and after the oggi day so that tests can tell those cases apart.
 */
#include "host/practice.h"

namespace practice {
namespace {

// The default row has a choice long before oggi and SSN convention "S". extra columns override it.
void patient(host_fixture::HostDatabase& db, const char* id, const char* titolare,
             const char* cognome, const char* nome, const host_fixture::Row& extra = {}) {
  host_fixture::Row row = {{"id_paziente_zd", id},        {"titolare", titolare},
                           {"cognome", cognome},          {"nome", nome},
                           {"data_scelta", "2010-01-01"}, {"convenzione_ssn", "S"}};
  // An extra column already in the row replaces its value, and any other column is appended. P02's
  // lower-case "s" replaces the default "S" rather than adding a second convenzione_ssn column.
  for (const auto& [column, value] : extra) {
    bool replaced = false;
    for (auto& [c, v] : row) {
      if (c == column) {
        v = value;
        replaced = true;
      }
    }
    if (!replaced)
      row.emplace_back(column, value);
  }
  db.insert("pazienti", row);
}

void vaccination(host_fixture::HostDatabase& db, const char* id, const char* patient_id,
                 const char* date, const char* executor, const host_fixture::Row& extra = {}) {
  // Every vaccination has vaccine code 0005. extra columns are appended as they come, without the
  // replacement that patient does.
  host_fixture::Row row = {{"id_vaccino_zd", id},
                           {"id_paziente_zd", patient_id},
                           {"codice_zd_vaccino", "0005"},
                           {"data_esecuzione", date},
                           {"id_inoculatore_zd", executor}};
  row.insert(row.end(), extra.begin(), extra.end());
  db.insert("vaccinazioni", row);
}

}  // namespace

void fill(host_fixture::HostDatabase& db) {
  // The practice's day; the dates below are placed around it.
  db.set_property("oggi", "2016-01-15");
  db.add_user(kLogin, kPassword,
              {{"userid", kUserId},
               {"tipo_zorva", "T"},
               {"codice_regionale", "R123"},
               {"codice_fiscale", "RSSMRA60A01H501U"},
               {"nome", "Mario"},
               {"cognome", "Rossi"},
               {"asl_di_convenzione", "201"},
               {"codice_regione", "130"}});
  // The second doctor has only userid and tipo_zorva; patient P09 and vaccination V02 point to it.
  db.add_user("bianchi", "altra", {{"userid", kOtherDoctor}, {"tipo_zorva", "T"}});
  db.insert("professionisti", {{"userid", kOtherDoctor}, {"codice_fiscale", "BNCLGU70B02F205X"}});

  patient(db, "P01", kUserId, "Verdi", "Anna",
          {{"codice_fiscale", "VRDNNA50C41H501Z"},
           {"sesso", "F"},
           {"data_nascita", "1950-03-01"},
           {"telefono", "06 1234"},
           {"via_piazza", "Via Roma"},
           {"comune", "Roma"},
           {"email", "anna@example.it"}});
  // P02 and P03 share a surname, with the later first name inserted first.
  patient(db, "P02", kUserId, "Abate", "Bruno", {{"convenzione_ssn", "s"}});
  patient(db, "P03", kUserId, "Abate", "Aldo");
  // P04 to P08 each differ from the default in one column. P04 and P05 are revoked after oggi, P05
  // one day earlier than P04. P06 died before oggi, P07 has convention "P", and P08 was chosen
  // after oggi.
  patient(db, "P04", kUserId, "Neri", "Nino", {{"data_revoca", "2016-02-01"}});
  patient(db, "P05", kUserId, "Gialli", "Gino", {{"data_revoca", "2016-01-31"}});
  patient(db, "P06", kUserId, "Morti", "Mario", {{"data_decesso", "2015-12-01"}});
  patient(db, "P07", kUserId, "Privati", "Pia", {{"convenzione_ssn", "P"}});
  patient(db, "P08", kUserId, "Nuovi", "Nadia", {{"data_scelta", "2016-02-10"}});
  patient(db, "P09", kOtherDoctor, "Altri", "Alba");

  // V01 carries a lot, its expiry and a risk category. V02 is done by the other doctor and has a
  // sixteen-letter lot.
  vaccination(db, "V01", "P01", "2015-09-01", kUserId,
              {{"lotto", "AB123"},
               {"data_scadenza_lotto", "2025-12-31"},
               {"codice_zd_categoria_rischio_vaccino_sani", "S01"}});
  vaccination(db, "V02", "P01", "2016-01-31", kOtherDoctor,
              {{"lotto", "ABCDEFGHIJKLMNOP"}, {"data_scadenza_lotto", "2017-06-30"}});
  // P02's two vaccinations fall one before oggi and one after it.
  vaccination(db, "V03", "P02", "2015-08-31", kUserId);
  vaccination(db, "V04", "P02", "2016-02-01", kUserId);
  // V05 is marked programmata, and V06 carries flags and a codice_no_vax.
  vaccination(db, "V05", "P03", "2015-10-10", kUserId, {{"programmata", "1"}});
  vaccination(db, "V06", "P03", "2015-10-11", kUserId,
              {{"vaccino_flag_vari", "X"}, {"codice_no_vax", "RIF1"}});
  // The kLogin doctor is the executor, but the patient is the other doctor's.
  vaccination(db, "V07", "P09", "2015-11-11", kUserId);

  // P01 has three exemptions: one expired long before oggi, one with no expiry, and one expiring
  // on oggi itself.
  db.insert("esenzioni", {{"id_paziente_zd", "P01"},
                          {"codice_zd_esenzione", "M048"},
                          {"data_scadenza", "2000-01-01"}});
  db.insert("esenzioni", {{"id_paziente_zd", "P01"}, {"codice_zd_esenzione", "013"}});
  db.insert("esenzioni", {{"id_paziente_zd", "P01"},
                          {"codice_zd_esenzione", "M009"},
                          {"data_scadenza", "2016-01-15"}});
  // P01's problems: one still open, one ended before oggi, one ended on oggi.
  db.insert("problemi", {{"id_paziente_zd", "P01"},
                         {"codice_icd9_cm", "250.00"},
                         {"nome_problema", "Diabete"},
                         {"data_inizio", "2001-05-05"}});
  db.insert("problemi", {{"id_paziente_zd", "P01"},
                         {"codice_icd9_cm", "493.9"},
                         {"nome_problema", "Asma"},
                         {"data_fine", "2015-06-30"}});
  db.insert("problemi", {{"id_paziente_zd", "P01"},
                         {"codice_icd9_cm", "V22.1"},
                         {"nome_problema", "Gravidanza"},
                         {"data_fine", "2016-01-15"}});
  // Two results of the same exam code at different dates, with the later one inserted last.
  db.insert("accertamenti", {{"id_paziente_zd", "P01"},
                             {"codice", "3550"},
                             {"data", "2010-01-01"},
                             {"risultato", "[05] Impiegato"}});
  db.insert("accertamenti", {{"id_paziente_zd", "P01"},
                             {"codice", "3550"},
                             {"data", "2014-01-01"},
                             {"risultato", "[12] Insegnante"}});
}

}  // namespace practice
