-- zorvane.db: the database of the host server zorvapat.exe.
--
-- The server finds this file in its own directory. It only reads it, except
-- for the table opzioni, which set_opzione writes.
--
-- Conventions for every table:
--   * Dates are texts "yyyy-mm-dd". NULL or '' means no date.
--   * Identifiers of the host (user ids, patient ids, vaccination ids) are
--     ASCII texts. The program addresses a patient by the hexadecimal form of
--     its id (two upper-case digits per character, "AB" -> "4142"); the server
--     turns such keys back into ids.
--   * A user id is exactly 7 characters (for example 'U000001').
--   * Texts are UTF-8.
--
-- Executing this file whole (sqlite3_exec) creates an empty database.

-- Properties of this host installation, one value per name.
--   'has_i_vaccino'     '1' when the host offers the object "i_vaccino"
--                       (the vaccinations with the risk-category attributes),
--                       '0' when it does not: new_object("i_vaccino", "")
--                       then answers a blank text. Missing means '1'.
--   'has_tbl_attributi' '1' when the host database has the table
--                       tbl_attributi, '0' when it has not: the table is then
--                       left out of systable and a query that reads it fails.
--                       Missing means '1'.
--   'oggi'              optional date "yyyy-mm-dd" that the server takes as
--                       today (for filtro_esenzioni_non_scadute and
--                       filtro_attivi); missing or '' means the system date.
--   'termina_dopo_richieste'
--                       for tests that lose the host at an exact point: n > 0
--                       makes the server end as if killed (_exit, no answer)
--                       on reading its n-th request frame, having answered
--                       the n - 1 before it. Every frame read counts: the
--                       session's probe (get_error) before each request,
--                       new, connetti, malformed frames. A server started
--                       again (the session's restart) reads the property
--                       afresh and counts from zero, but the property holds
--                       only for the first server process of the
--                       installation: that process creates the file
--                       zorvane.db.terminato beside the database, and while
--                       that file exists no server ends this way, so a
--                       restart never dies again. A test removes the file to
--                       arm the property once more. Missing, '' or not a
--                       positive number: never.
--   'si_blocca_dopo_richieste'
--                       the same for a server that hangs: on reading its
--                       n-th request frame, having answered the n - 1
--                       before it, the server stops answering for good (the
--                       session ends it after its time limit). Counted, and
--                       armed by the same file, as 'termina_dopo_richieste',
--                       which wins when both are set.
CREATE TABLE proprieta_db (
  nome   TEXT PRIMARY KEY NOT NULL,
  valore TEXT NOT NULL
);

-- Host users who may log in (connetti). Every user is also a professional:
-- the server looks a user id up here when it is missing from professionisti.
CREATE TABLE utenti (
  login              TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, -- login name, compared without regard to case
  password_hash      TEXT NOT NULL,            -- crypto_pwhash_str (libsodium, Argon2id) of the password; never the password
  userid             TEXT NOT NULL UNIQUE,     -- host user id, 7 characters (leggi_attributo "userid_utente")
  tipo_zorva         TEXT NOT NULL DEFAULT '', -- 'T' titolare doctor; anything else is another kind of user ('t' is not 'T')
  codice_regionale   TEXT NOT NULL DEFAULT '', -- the doctor's regional code
  codice_fiscale     TEXT NOT NULL DEFAULT '', -- fiscal code, 16 characters
  nome               TEXT NOT NULL DEFAULT '', -- first name
  cognome            TEXT NOT NULL DEFAULT '', -- surname
  asl_di_convenzione TEXT NOT NULL DEFAULT '', -- local health authority of the convention, e.g. '201'
  codice_regione     TEXT NOT NULL DEFAULT ''  -- region code of the practice, 3 digits: '130', '090', ...
);

-- Professionals who perform vaccinations (i_professionista, "carica" with
-- "userid=" or "codice_fiscale=", and "leggi_attributo"). Besides these
-- columns the object answers "utente_zorva": 'S' for a user of the host
-- (listed in utenti: the practice's doctors, substitutes and nurses), 'N' for
-- a professional known without a login (a doctor of the health authority, a
-- vaccination centre), who reports his own doses to the registry.
CREATE TABLE professionisti (
  userid         TEXT PRIMARY KEY NOT NULL,  -- host user id, 7 characters
  codice_fiscale TEXT NOT NULL DEFAULT '',   -- fiscal code, 16 characters
  cognome        TEXT NOT NULL DEFAULT '',   -- surname
  nome           TEXT NOT NULL DEFAULT ''    -- first name
);

-- Patients. Each column answers the patient attribute named beside it
-- (leggi_attributo on the current patient).
CREATE TABLE pazienti (
  id_paziente_zd     TEXT PRIMARY KEY NOT NULL, -- "id_paziente_zd": host id, ASCII, up to 22 characters
  titolare           TEXT NOT NULL,             -- user id of the patient's doctor (the titolare)
  codice_fiscale     TEXT NOT NULL DEFAULT '',  -- "codice_fiscale"
  cognome            TEXT NOT NULL DEFAULT '',  -- "cognome"
  nome               TEXT NOT NULL DEFAULT '',  -- "nome"
  sesso              TEXT NOT NULL DEFAULT '',  -- "sesso": 'M' or 'F'
  data_nascita       TEXT,                      -- "data_nascita": date
  residenza_comune   TEXT NOT NULL DEFAULT '',  -- "residenza_comune": municipality of residence (name)
  telefono           TEXT NOT NULL DEFAULT '',  -- "telefono"
  telefono_cellulare TEXT NOT NULL DEFAULT '',  -- "persona\telefono_cellulare"
  via_piazza         TEXT NOT NULL DEFAULT '',  -- "persona\domicilio\indirizzo\via_piazza": street of the domicile
  numero_civico      TEXT NOT NULL DEFAULT '',  -- "persona\domicilio\indirizzo\numero_civico": house number
  cap                TEXT NOT NULL DEFAULT '',  -- "persona\domicilio\indirizzo\cap": postal code, 5 digits
  comune             TEXT NOT NULL DEFAULT '',  -- "persona\domicilio\indirizzo\comune": municipality of the domicile
  sigla_provincia    TEXT NOT NULL DEFAULT '',  -- "persona\domicilio\indirizzo\sigla_provincia": province, 2 letters
  email              TEXT NOT NULL DEFAULT '',  -- "persona\e-mail"
  data_scelta        TEXT,                      -- "data_scelta": date the patient chose the titolare (in care from)
  data_revoca        TEXT,                      -- "data_revoca": date the choice was revoked; NULL while in care
  convenzione_ssn    TEXT NOT NULL DEFAULT 'S', -- "convenzione_ssn": 'S' national health service (any letter case), else another convention
  data_decesso       TEXT                       -- "decesso\data_evento": death date; NULL while alive
);
CREATE INDEX pazienti_titolare ON pazienti (titolare, cognome, nome, id_paziente_zd);

-- Results of the host's assessments (risultato_accertamento). The program
-- asks for code '3550', the patient's occupation, whose result reads like
-- '[12] Insegnante' (teacher) or '[18] Militare' (military). The answer is
-- the result of the most recent assessment of the current patient.
CREATE TABLE accertamenti (
  id_paziente_zd TEXT NOT NULL REFERENCES pazienti (id_paziente_zd),
  codice         TEXT NOT NULL,             -- assessment code, e.g. '3550'
  data           TEXT NOT NULL DEFAULT '',  -- date of the assessment; the latest wins
  risultato      TEXT NOT NULL DEFAULT ''   -- result text
);
CREATE INDEX accertamenti_paziente ON accertamenti (id_paziente_zd, codice, data);

-- Vaccination records: performed, planned and refused. Each column answers
-- the dataset attribute of the same name ("vaccino" datasets and "i_vaccino").
-- The attribute "lotto_e_scadenza" is not stored: the server builds it from
-- lotto (padded or cut to 14 characters) and data_scadenza_lotto as yymmdd.
-- The six *_sani / *_cond attributes are answered by "i_vaccino" only.
CREATE TABLE vaccinazioni (
  id_vaccino_zd     TEXT PRIMARY KEY NOT NULL,  -- host id of the record, ASCII, up to 7 characters
  id_paziente_zd    TEXT NOT NULL REFERENCES pazienti (id_paziente_zd),
  codice_zd_vaccino TEXT NOT NULL DEFAULT '',   -- host vaccine code, 4 characters: '0005', 'IADV', 'CO01', ...
  nome_vaccino      TEXT NOT NULL DEFAULT '',   -- vaccine name
  data_esecuzione   TEXT NOT NULL,              -- date performed (or refused); for a planned record, the planned date
  programmata       INTEGER NOT NULL DEFAULT 0, -- 1 planned, not yet performed; 0 performed or refused.
                                                -- "filtro_vaccini_eseguiti" keeps the records with 0.
  vaccino_flag_vari TEXT NOT NULL DEFAULT '',   -- the host's flags; exactly 'X' marks a refusal
  codice_no_vax     TEXT NOT NULL DEFAULT '',   -- refusal code (with 'X' only)
  codice_minsan     TEXT NOT NULL DEFAULT '',   -- Minsan code of the drug, 9 digits
  nome_farmaco      TEXT NOT NULL DEFAULT '',   -- drug name
  lotto             TEXT NOT NULL DEFAULT '',   -- lot number, up to 14 characters
  data_scadenza_lotto TEXT,                     -- expiry date of the lot
  numero_richiamo   TEXT NOT NULL DEFAULT '',   -- dose (booster) number, decimal digits
  codice_zd_categoria_rischio_vaccino TEXT NOT NULL DEFAULT '', -- host risk category: 'A01', 'A02', ... or ''
  nome_categoria_rischio_vaccino      TEXT NOT NULL DEFAULT '', -- its name
  codice_zd_categoria_rischio_vaccino_sani      TEXT NOT NULL DEFAULT '', -- health category code (i_vaccino)
  codice_reg_zd_categoria_rischio_vaccino_sani  TEXT NOT NULL DEFAULT '', -- regional health category code (i_vaccino)
  descrizione_zd_categoria_rischio_vaccino_sani TEXT NOT NULL DEFAULT '', -- health category name (i_vaccino)
  codice_zd_categoria_rischio_vaccino_cond      TEXT NOT NULL DEFAULT '', -- condition code (i_vaccino)
  codice_reg_zd_categoria_rischio_vaccino_cond  TEXT NOT NULL DEFAULT '', -- regional condition code (i_vaccino)
  descrizione_zd_categoria_rischio_vaccino_cond TEXT NOT NULL DEFAULT '', -- condition name (i_vaccino)
  breve_nota_vaccino TEXT NOT NULL DEFAULT '',  -- short note, e.g. 'vit. D3'
  id_inoculatore_zd  TEXT NOT NULL DEFAULT '',  -- user id of the professional who performed it ("esecutore=")
  luogo_esecuzione   TEXT NOT NULL DEFAULT '',  -- place of execution, 1 character: '1' in the surgery,
                                                -- '2' at the patient's home, '3' in a care home (RSA),
                                                -- '0' not performed ('4' in older records), '5' elsewhere
  vaccino_fornito_da_asl TEXT NOT NULL DEFAULT '' -- 'S' supplied by the local health authority, 'N' or '' not
);
CREATE INDEX vaccinazioni_data ON vaccinazioni (data_esecuzione);
CREATE INDEX vaccinazioni_paziente ON vaccinazioni (id_paziente_zd, data_esecuzione);
CREATE INDEX vaccinazioni_inoculatore ON vaccinazioni (id_inoculatore_zd, data_esecuzione);

-- Exemptions from health charges ("esenzione" datasets).
CREATE TABLE esenzioni (
  id_paziente_zd      TEXT NOT NULL REFERENCES pazienti (id_paziente_zd),
  codice_zd_esenzione TEXT NOT NULL,    -- "codice_zd_esenzione": exemption code, e.g. 'M048', '013'
  data_inizio         TEXT,             -- first day of validity; NULL valid from always
  data_scadenza       TEXT              -- last day of validity; NULL never expires.
                                        -- "filtro_esenzioni_non_scadute" keeps the exemptions
                                        -- in force today: data_inizio NULL or <= today, and
                                        -- data_scadenza NULL or >= today
);
CREATE INDEX esenzioni_paziente ON esenzioni (id_paziente_zd);

-- Clinical problems ("problema" datasets).
CREATE TABLE problemi (
  id_paziente_zd TEXT NOT NULL REFERENCES pazienti (id_paziente_zd),
  codice_icd9_cm TEXT NOT NULL DEFAULT '', -- "codice_icd9_cm": ICD9-CM code with its point, e.g. '250.00', 'V22.1'
  nome_problema  TEXT NOT NULL DEFAULT '', -- "nome_problema": name of the problem
  data_inizio    TEXT,                     -- "data_inizio": start date
  data_fine      TEXT                      -- end date; NULL while the problem is active.
                                           -- "filtro_attivi" keeps NULL or > today
);
CREATE INDEX problemi_paziente ON problemi (id_paziente_zd);

-- Options of set_opzione / get_opzione: the only table the server writes.
-- The program stores ('macchina', 'codice_comune_ambulatorio', ISTAT code).
CREATE TABLE opzioni (
  ambito TEXT NOT NULL, -- scope, e.g. 'macchina'
  chiave TEXT NOT NULL, -- key
  valore TEXT NOT NULL, -- value
  PRIMARY KEY (ambito, chiave)
);

-- Dictionary of municipalities (sql_into). Rows with tipo = '10' are the
-- municipalities.
CREATE TABLE comu_diz (
  tipo     TEXT NOT NULL,            -- kind of entry; '10' municipality
  code1    TEXT NOT NULL,            -- ISTAT code of the municipality, 6 digits, e.g. '058091'
  code2    TEXT NOT NULL DEFAULT '', -- province, 2 letters
  code3    TEXT NOT NULL DEFAULT '', -- cadastral code, e.g. 'H501'
  code4    TEXT NOT NULL DEFAULT '', -- region code, 3 digits, e.g. '130'
  dbvdescr TEXT NOT NULL             -- name of the municipality
);
CREATE INDEX comu_diz_code1 ON comu_diz (tipo, code1);

-- Regional attributes of the host's tables (sql_into). The program reads the
-- rows tabella = 'vaccini', attributo = 'vaccini_desc': codice is a host
-- vaccine code and valore the regional kind of that vaccine ('INFLUENZA',
-- 'PNEUMOCOCCO', 'Men...', 'T', 'dT', 'dTpa', 'COVID-19', 'ANTI H.ZOSTER', ...).
CREATE TABLE tbl_attributi (
  tabella   TEXT NOT NULL,            -- host table the attribute belongs to, e.g. 'vaccini'
  attributo TEXT NOT NULL,            -- attribute name, e.g. 'vaccini_desc'
  codice    TEXT NOT NULL,            -- code of the entry in that table, e.g. vaccine code '0005'
  valore    TEXT NOT NULL DEFAULT '', -- attribute value
  regione   TEXT NOT NULL DEFAULT ''  -- region code the row applies to, e.g. '130'
);

-- The host's vaccine catalogue (sql_into).
CREATE TABLE tab_vac (
  co_vaccino TEXT PRIMARY KEY NOT NULL, -- host vaccine code, 4 characters
  vac_descr  TEXT NOT NULL DEFAULT '',  -- description, e.g. 'PNEUMOCOCCO 13V'
  codice_minsan TEXT NOT NULL DEFAULT '', -- Minsan code of the package in use, 9 digits
  nome_farmaco  TEXT NOT NULL DEFAULT ''  -- trade name of that package
);

-- The tables of the database, one row per table (column table_name).
-- tbl_attributi is listed only while the property has_tbl_attributi is not '0'.
-- sql_into may read systable, comu_diz, tab_vac and tbl_attributi only.
CREATE VIEW systable AS
  SELECT name AS table_name FROM sqlite_master
  WHERE type = 'table'
    AND name NOT LIKE 'sqlite%'
    AND NOT (name = 'tbl_attributi'
             AND EXISTS (SELECT 1 FROM proprieta_db
                         WHERE nome = 'has_tbl_attributi' AND valore = '0'));
