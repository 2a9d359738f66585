<?xml version="1.0" encoding="UTF-8"?>
<!--
  The campaign's coverage of the eligible patients, as XSL-FO, in the look
  of the eligible summary (Vaccinabili_to_pdf.xsl).

  Input: <copertura> with the header (Stampato, Campagna, MedicoCF,
  MedicoNome, MedicoCognome), <Obiettivi Minimo Ottimale>, one
  <Gruppo Tipo Codice Nome Vaccinabili Vaccinati Copertura Percento Mancanti
  Livello> per group (Tipo "categoria", "totale", "over65", "fascia";
  Livello "sotto", "tra", "ottimale" or "nessuno"), then <DaChiamare> and
  <Rifiuti>, each a list of <Paziente CodiceFiscale Cognome Nome Eta Cat
  Fascia Telefono Cellulare EMail Indirizzo> (the refusals with DataRifiuto).

  Output: an A4 page with the heading, the targets, the coverage table and
  a bar chart of coverage by group with the two target lines, drawn here as
  SVG, each bar coloured by where it stands (under the minimum, between the
  targets, at or above the optimal); then the call list on landscape pages,
  its header repeated on each, a box to tick for each call, and the
  patients who refused apart at the end with the date of their refusal.
  Every page ends with the print date and "Pagina n di m".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format"
    xmlns:svg="http://www.w3.org/2000/svg">

  <xsl:include href="Testi_pdf.xsl"/>

  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:variable name="minimo" select="number(/copertura/Obiettivi/@Minimo)"/>
  <xsl:variable name="ottimale" select="number(/copertura/Obiettivi/@Ottimale)"/>
  <xsl:variable name="grafico" select="/copertura/Gruppo[@Tipo != 'fascia']"/>
  <xsl:variable name="bordo">0.4pt solid #7f8a96</xsl:variable>
  <xsl:variable name="intestazione">#dfe6ee</xsl:variable>
  <xsl:variable name="colore-sotto">#c0392b</xsl:variable>
  <xsl:variable name="colore-tra">#d4a017</xsl:variable>
  <xsl:variable name="colore-ottimale">#2e8b57</xsl:variable>

  <xsl:template match="/">
    <xsl:apply-templates select="copertura"/>
  </xsl:template>

  <xsl:template match="copertura">
    <fo:root font-family="DejaVu Sans" font-size="9pt" language="it">
      <fo:layout-master-set>
        <fo:simple-page-master master-name="A4" page-height="297mm" page-width="210mm"
            margin-top="12mm" margin-bottom="10mm" margin-left="15mm" margin-right="15mm">
          <fo:region-body margin-top="12mm" margin-bottom="14mm"/>
          <fo:region-before extent="10mm"/>
          <fo:region-after extent="10mm"/>
        </fo:simple-page-master>
        <fo:simple-page-master master-name="A4-orizzontale" page-height="210mm"
            page-width="297mm" margin-top="10mm" margin-bottom="8mm" margin-left="15mm"
            margin-right="15mm">
          <fo:region-body margin-top="11mm" margin-bottom="12mm"/>
          <fo:region-before extent="9mm"/>
          <fo:region-after extent="9mm"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="A4">
        <xsl:call-template name="testate-pagina"/>
        <fo:flow flow-name="xsl-region-body">
          <xsl:call-template name="testata"/>
          <xsl:call-template name="tabella"/>
          <xsl:call-template name="grafico"/>
        </fo:flow>
      </fo:page-sequence>
      <fo:page-sequence master-reference="A4-orizzontale">
        <xsl:call-template name="testate-pagina"/>
        <fo:flow flow-name="xsl-region-body" font-size="7.5pt">
          <fo:block font-size="12pt" font-weight="bold" color="#1f3650" space-after="1mm">
            <xsl:text>Pazienti da chiamare: </xsl:text>
            <xsl:value-of select="count(DaChiamare/Paziente)"/>
          </fo:block>
          <fo:block space-after="3mm" color="#4a5560">
            <xsl:text>I vaccinabili non ancora vaccinati nel periodo, per categoria e per età, i più anziani prima.</xsl:text>
          </fo:block>
          <xsl:choose>
            <xsl:when test="DaChiamare/Paziente">
              <xsl:call-template name="elenco">
                <xsl:with-param name="pazienti" select="DaChiamare/Paziente"/>
              </xsl:call-template>
            </xsl:when>
            <xsl:otherwise>
              <fo:block font-style="italic">Nessun paziente da chiamare.</fo:block>
            </xsl:otherwise>
          </xsl:choose>
          <xsl:if test="Rifiuti/Paziente">
            <fo:block keep-with-next.within-page="always" space-before="6mm" font-size="10.5pt"
                font-weight="bold" color="#1f3650" space-after="1mm">
              <xsl:text>Hanno rifiutato la vaccinazione nel periodo: </xsl:text>
              <xsl:value-of select="count(Rifiuti/Paziente)"/>
            </fo:block>
            <xsl:call-template name="elenco">
              <xsl:with-param name="pazienti" select="Rifiuti/Paziente"/>
              <xsl:with-param name="rifiuti" select="true()"/>
            </xsl:call-template>
          </xsl:if>
          <fo:block id="fine-copertura"/>
        </fo:flow>
      </fo:page-sequence>
    </fo:root>
  </xsl:template>

  <!-- The campaign and the doctor above each page; the date and the page below. -->
  <xsl:template name="testate-pagina">
    <fo:static-content flow-name="xsl-region-before">
      <fo:block font-size="7.5pt" color="#4a5560" border-bottom="{$bordo}" padding-bottom="1mm"
          text-align-last="justify">
        <xsl:text>Copertura vaccinale – vaccinazioni </xsl:text>
        <xsl:value-of select="normalize-space(/copertura/Campagna)"/>
        <fo:leader leader-pattern="space"/>
        <xsl:text>Dott. </xsl:text>
        <xsl:call-template name="testo">
          <xsl:with-param name="testo"
              select="concat(/copertura/MedicoNome, ' ', /copertura/MedicoCognome)"/>
          <xsl:with-param name="massimo" select="40"/>
          <xsl:with-param name="parola" select="30"/>
        </xsl:call-template>
      </fo:block>
    </fo:static-content>
    <fo:static-content flow-name="xsl-region-after">
      <fo:block font-size="7.5pt" color="#4a5560" border-top="{$bordo}" padding-top="1mm"
          text-align-last="justify">
        <xsl:text>Stampato il </xsl:text>
        <xsl:call-template name="data">
          <xsl:with-param name="data" select="/copertura/Stampato"/>
        </xsl:call-template>
        <fo:leader leader-pattern="space"/>
        <xsl:text>Pagina </xsl:text>
        <fo:page-number/>
        <xsl:text> di </xsl:text>
        <fo:page-number-citation ref-id="fine-copertura"/>
      </fo:block>
    </fo:static-content>
  </xsl:template>

  <xsl:template name="testata">
    <fo:block font-size="15pt" font-weight="bold" color="#1f3650" space-after="1mm">
      <xsl:text>Copertura vaccinale – vaccinazioni </xsl:text>
      <xsl:value-of select="normalize-space(Campagna)"/>
    </fo:block>
    <fo:block font-size="9.5pt" space-after="0.6mm">
      <xsl:text>Medico: </xsl:text>
      <fo:inline font-weight="bold">
        <xsl:call-template name="testo">
          <xsl:with-param name="testo" select="concat(MedicoNome, ' ', MedicoCognome)"/>
          <xsl:with-param name="massimo" select="60"/>
          <xsl:with-param name="parola" select="40"/>
        </xsl:call-template>
      </fo:inline>
      <xsl:text> – codice fiscale </xsl:text>
      <xsl:call-template name="testo">
        <xsl:with-param name="testo" select="MedicoCF"/>
        <xsl:with-param name="massimo" select="20"/>
        <xsl:with-param name="parola" select="20"/>
      </xsl:call-template>
    </fo:block>
    <fo:block font-size="9.5pt" space-after="4mm">
      <xsl:text>Obiettivi: minimo </xsl:text>
      <fo:inline font-weight="bold"><xsl:value-of select="$minimo"/>%</fo:inline>
      <xsl:text> – ottimale </xsl:text>
      <fo:inline font-weight="bold"><xsl:value-of select="$ottimale"/>%</fo:inline>
    </fo:block>
  </xsl:template>

  <!-- A row per group: the categories, the total, the over-65s, then the bands. -->
  <xsl:template name="tabella">
    <fo:table table-layout="fixed" width="100%" border-collapse="collapse" font-size="8pt"
        border="{$bordo}">
      <fo:table-column column-width="proportional-column-width(5)"/>
      <fo:table-column column-width="proportional-column-width(1.2)"/>
      <fo:table-column column-width="proportional-column-width(1.2)"/>
      <fo:table-column column-width="proportional-column-width(1.2)"/>
      <fo:table-column column-width="proportional-column-width(1.9)"/>
      <fo:table-header>
        <fo:table-row background-color="{$intestazione}" font-weight="bold" font-size="7.5pt">
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Gruppo</xsl:with-param>
            <xsl:with-param name="allinea">start</xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Vaccinabili</xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Vaccinati</xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Copertura</xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Mancanti al minimo</xsl:with-param>
          </xsl:call-template>
        </fo:table-row>
      </fo:table-header>
      <fo:table-body>
        <xsl:apply-templates select="Gruppo[@Tipo != 'fascia']"/>
        <fo:table-row background-color="{$intestazione}" font-weight="bold" font-size="7.5pt">
          <fo:table-cell number-columns-spanned="5" border="{$bordo}" padding="0.8mm">
            <fo:block>Per fascia d'età</fo:block>
          </fo:table-cell>
        </fo:table-row>
        <xsl:apply-templates select="Gruppo[@Tipo = 'fascia']"/>
      </fo:table-body>
    </fo:table>
  </xsl:template>

  <xsl:template match="Gruppo">
    <fo:table-row keep-together.within-page="always">
      <xsl:if test="@Tipo = 'totale' or @Tipo = 'over65'">
        <xsl:attribute name="font-weight">bold</xsl:attribute>
      </xsl:if>
      <fo:table-cell border="{$bordo}" padding="0.8mm">
        <fo:block>
          <xsl:if test="@Tipo = 'categoria'">
            <fo:inline font-weight="bold"><xsl:value-of select="@Codice"/></fo:inline>
            <xsl:text> – </xsl:text>
          </xsl:if>
          <xsl:call-template name="testo">
            <xsl:with-param name="testo" select="@Nome"/>
            <xsl:with-param name="massimo" select="70"/>
            <xsl:with-param name="parola" select="20"/>
          </xsl:call-template>
        </fo:block>
      </fo:table-cell>
      <xsl:call-template name="cella">
        <xsl:with-param name="testo" select="@Vaccinabili"/>
      </xsl:call-template>
      <xsl:call-template name="cella">
        <xsl:with-param name="testo" select="@Vaccinati"/>
      </xsl:call-template>
      <fo:table-cell border="{$bordo}" padding="0.8mm" display-align="center">
        <fo:block text-align="center" font-weight="bold">
          <xsl:attribute name="color">
            <xsl:call-template name="colore"/>
          </xsl:attribute>
          <xsl:choose>
            <xsl:when test="@Livello = 'nessuno'">–</xsl:when>
            <xsl:otherwise><xsl:value-of select="@Copertura"/></xsl:otherwise>
          </xsl:choose>
        </fo:block>
      </fo:table-cell>
      <xsl:call-template name="cella">
        <xsl:with-param name="testo" select="@Mancanti"/>
      </xsl:call-template>
    </fo:table-row>
  </xsl:template>

  <!-- The colour of a group's level; grey for a group of nobody. -->
  <xsl:template name="colore">
    <xsl:choose>
      <xsl:when test="@Livello = 'sotto'"><xsl:value-of select="$colore-sotto"/></xsl:when>
      <xsl:when test="@Livello = 'tra'"><xsl:value-of select="$colore-tra"/></xsl:when>
      <xsl:when test="@Livello = 'ottimale'"><xsl:value-of select="$colore-ottimale"/></xsl:when>
      <xsl:otherwise>#9aa3ad</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="cella">
    <xsl:param name="testo"/>
    <xsl:param name="allinea">center</xsl:param>
    <fo:table-cell border="{$bordo}" padding="0.8mm" display-align="center">
      <fo:block text-align="{$allinea}">
        <xsl:if test="string($testo) = '0'">
          <xsl:attribute name="color">#9aa3ad</xsl:attribute>
        </xsl:if>
        <xsl:value-of select="$testo"/>
      </fo:block>
    </fo:table-cell>
  </xsl:template>

  <!--
    Coverage by group, as bars: the drawing is 180 by 78 units (1 unit =
    1 mm); 0% stands at y = 58 and 100% at y = 8, the two targets are
    dashed lines across with their names at the right, and each bar carries its percent above and its
    group below. A group of nobody has no bar.
  -->
  <xsl:template name="grafico">
    <xsl:variable name="n" select="count($grafico)"/>
    <xsl:variable name="passo" select="140 div $n"/>
    <fo:block keep-with-next.within-page="always" space-before="6mm" font-size="8.5pt"
        font-weight="bold" color="#1f3650">
      <xsl:text>Copertura per categoria e obiettivi</xsl:text>
    </fo:block>
    <fo:block space-before="1mm" keep-together.within-page="always">
      <fo:instream-foreign-object content-width="180mm" content-height="78mm">
        <svg:svg width="180mm" height="78mm" viewBox="0 0 180 78">
          <xsl:call-template name="asse"/>
          <svg:line x1="16" y1="{58 - 0.5 * $minimo}" x2="156" y2="{58 - 0.5 * $minimo}"
              stroke="{$colore-sotto}" stroke-width="0.35" stroke-dasharray="1.5,1"/>
          <svg:line x1="16" y1="{58 - 0.5 * $ottimale}" x2="156" y2="{58 - 0.5 * $ottimale}"
              stroke="{$colore-ottimale}" stroke-width="0.35" stroke-dasharray="1.5,1"/>
          <svg:text x="157.5" y="{59 - 0.5 * $minimo}" font-family="DejaVu Sans"
              font-size="2.6" fill="#4a5560">
            <xsl:value-of select="concat('minimo ', $minimo, '%')"/>
          </svg:text>
          <svg:text x="157.5" y="{59 - 0.5 * $ottimale}"
              font-family="DejaVu Sans" font-size="2.6" fill="#4a5560">
            <xsl:value-of select="concat('ottimale ', $ottimale, '%')"/>
          </svg:text>
          <xsl:for-each select="$grafico">
            <xsl:variable name="centro" select="16 + $passo * (position() - 0.5)"/>
            <xsl:variable name="altezza" select="0.5 * number(@Percento)"/>
            <xsl:if test="@Livello != 'nessuno'">
              <svg:rect x="{$centro - $passo * 0.3}" y="{58 - $altezza}" width="{$passo * 0.6}"
                  height="{$altezza}">
                <xsl:attribute name="fill">
                  <xsl:call-template name="colore"/>
                </xsl:attribute>
              </svg:rect>
            </xsl:if>
            <svg:text x="{$centro}" y="{57 - $altezza}" text-anchor="middle"
                font-family="DejaVu Sans" font-size="3" fill="#1f3650">
              <xsl:choose>
                <xsl:when test="@Livello = 'nessuno'">nessuno</xsl:when>
                <xsl:otherwise><xsl:value-of select="@Copertura"/></xsl:otherwise>
              </xsl:choose>
            </svg:text>
            <svg:text x="{$centro}" y="62" text-anchor="middle" font-family="DejaVu Sans"
                font-size="2.8" fill="#333333">
              <xsl:choose>
                <xsl:when test="@Tipo = 'categoria'">
                  <xsl:value-of select="concat('Cat. ', @Codice)"/>
                </xsl:when>
                <xsl:otherwise><xsl:value-of select="@Nome"/></xsl:otherwise>
              </xsl:choose>
            </svg:text>
          </xsl:for-each>
          <xsl:call-template name="legenda"/>
        </svg:svg>
      </fo:instream-foreign-object>
    </fo:block>
  </xsl:template>

  <!-- The axis of percents at the left, from 0 to 100. -->
  <xsl:template name="asse">
    <svg:line x1="16" y1="58" x2="156" y2="58" stroke="#4a5560" stroke-width="0.3"/>
    <svg:line x1="16" y1="8" x2="16" y2="58" stroke="#4a5560" stroke-width="0.3"/>
    <xsl:call-template name="tacca"><xsl:with-param name="p" select="0"/></xsl:call-template>
    <xsl:call-template name="tacca"><xsl:with-param name="p" select="25"/></xsl:call-template>
    <xsl:call-template name="tacca"><xsl:with-param name="p" select="50"/></xsl:call-template>
    <xsl:call-template name="tacca"><xsl:with-param name="p" select="75"/></xsl:call-template>
    <xsl:call-template name="tacca"><xsl:with-param name="p" select="100"/></xsl:call-template>
  </xsl:template>

  <xsl:template name="tacca">
    <xsl:param name="p"/>
    <svg:line x1="14.8" y1="{58 - 0.5 * $p}" x2="16" y2="{58 - 0.5 * $p}" stroke="#4a5560"
        stroke-width="0.3"/>
    <svg:text x="14" y="{59 - 0.5 * $p}" text-anchor="end" font-family="DejaVu Sans"
        font-size="2.6" fill="#4a5560">
      <xsl:value-of select="concat($p, '%')"/>
    </svg:text>
  </xsl:template>

  <!-- What the colours say, under the bars. -->
  <xsl:template name="legenda">
    <xsl:call-template name="voce">
      <xsl:with-param name="x" select="16"/>
      <xsl:with-param name="colore" select="$colore-sotto"/>
      <xsl:with-param name="testo">sotto il minimo</xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="voce">
      <xsl:with-param name="x" select="66"/>
      <xsl:with-param name="colore" select="$colore-tra"/>
      <xsl:with-param name="testo">tra minimo e ottimale</xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="voce">
      <xsl:with-param name="x" select="121"/>
      <xsl:with-param name="colore" select="$colore-ottimale"/>
      <xsl:with-param name="testo">ottimale raggiunto</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="voce">
    <xsl:param name="x"/>
    <xsl:param name="colore"/>
    <xsl:param name="testo"/>
    <svg:rect x="{$x}" y="70" width="3" height="3" fill="{$colore}"/>
    <svg:text x="{$x + 4.5}" y="72.6" font-family="DejaVu Sans" font-size="2.8" fill="#333333">
      <xsl:value-of select="$testo"/>
    </svg:text>
  </xsl:template>

  <!--
    A list of patients: a box to tick, the number, the name, the fiscal
    code, the age, category and band, the phones, the e-mail, the address,
    and for the refusals the date of the refusal.
  -->
  <xsl:template name="elenco">
    <xsl:param name="pazienti"/>
    <xsl:param name="rifiuti" select="false()"/>
    <fo:table table-layout="fixed" width="100%" border-collapse="collapse" border="{$bordo}">
      <fo:table-column column-width="7mm"/>
      <fo:table-column column-width="9mm"/>
      <fo:table-column column-width="proportional-column-width(4.4)"/>
      <fo:table-column column-width="31mm"/>
      <fo:table-column column-width="8mm"/>
      <fo:table-column column-width="8mm"/>
      <fo:table-column column-width="10mm"/>
      <fo:table-column column-width="proportional-column-width(2.4)"/>
      <fo:table-column column-width="proportional-column-width(2.4)"/>
      <fo:table-column column-width="proportional-column-width(3.8)"/>
      <fo:table-column column-width="proportional-column-width(5.4)"/>
      <xsl:if test="$rifiuti">
        <fo:table-column column-width="18mm"/>
      </xsl:if>
      <fo:table-header>
        <fo:table-row background-color="{$intestazione}" font-weight="bold" font-size="7pt">
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">✓</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Nr.</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Cognome e nome</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Codice fiscale</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Età</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Cat.</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Fascia</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Telefono</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Cellulare</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">E-mail</xsl:with-param></xsl:call-template>
          <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Indirizzo</xsl:with-param></xsl:call-template>
          <xsl:if test="$rifiuti">
            <xsl:call-template name="voce-elenco"><xsl:with-param name="testo">Rifiuto il</xsl:with-param></xsl:call-template>
          </xsl:if>
        </fo:table-row>
      </fo:table-header>
      <fo:table-body>
        <xsl:for-each select="$pazienti">
          <fo:table-row keep-together.within-page="always">
            <fo:table-cell border="{$bordo}" padding="0.6mm" display-align="center">
              <fo:block text-align="center" font-size="10pt">☐</fo:block>
            </fo:table-cell>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="position()"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="concat(@Cognome, ' ', @Nome)"/>
              <xsl:with-param name="massimo" select="60"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@CodiceFiscale"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@Eta"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@Cat"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@Fascia"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@Telefono"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@Cellulare"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@EMail"/>
              <xsl:with-param name="parola" select="14"/>
            </xsl:call-template>
            <xsl:call-template name="voce-elenco">
              <xsl:with-param name="testo" select="@Indirizzo"/>
              <xsl:with-param name="massimo" select="90"/>
            </xsl:call-template>
            <xsl:if test="$rifiuti">
              <fo:table-cell border="{$bordo}" padding="0.6mm" display-align="center">
                <fo:block>
                  <xsl:call-template name="data">
                    <xsl:with-param name="data" select="@DataRifiuto"/>
                  </xsl:call-template>
                </fo:block>
              </fo:table-cell>
            </xsl:if>
          </fo:table-row>
        </xsl:for-each>
      </fo:table-body>
    </fo:table>
  </xsl:template>

  <xsl:template name="voce-elenco">
    <xsl:param name="testo"/>
    <xsl:param name="massimo" select="40"/>
    <xsl:param name="parola" select="16"/>
    <fo:table-cell border="{$bordo}" padding="0.6mm" display-align="center">
      <fo:block>
        <xsl:call-template name="testo">
          <xsl:with-param name="testo" select="$testo"/>
          <xsl:with-param name="massimo" select="$massimo"/>
          <xsl:with-param name="parola" select="$parola"/>
        </xsl:call-template>
      </fo:block>
    </fo:table-cell>
  </xsl:template>

</xsl:stylesheet>
