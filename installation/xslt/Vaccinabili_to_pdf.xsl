<?xml version="1.0" encoding="UTF-8"?>
<!--
  The patients eligible for a campaign's vaccine counted by eligibility
  category and age band, as XSL-FO: an A4 page the doctor prints before the
  campaign, in the look of the vaccination summary (Vaccini_to_pdf.xsl).

  Input: <vaccinabili> with <Fasce> (the bands: Code, Desc), the header
  (Stampato, Campagna, MedicoCF, MedicoNome, MedicoCognome, Vaccinati,
  DaVaccinare), one
  <Categoria Nome Code> per eligibility category holding <Fascia Nome Value>
  (the patients of a band), and last the category "Totale" (Code "TOT")
  with every band's total.

  Output: a heading with the campaign and the doctor; a table with a row
  per category and a column per band, the row totals and the "Totale" row;
  under it a bar chart of the eligible patients per band, drawn here as
  SVG. Dates print as dd/mm/yyyy, and every page ends with the print date
  and "Pagina n di m".

  Texts that come from the host (the doctor) and the categories are cut to
  what fits where they print, ending in "…", and a run without blanks
  longer than its column gets break opportunities, so that no text runs
  over the counts beside it.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format"
    xmlns:svg="http://www.w3.org/2000/svg">

  <xsl:include href="Testi_pdf.xsl"/>

  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:variable name="fasce" select="/vaccinabili/Fasce/Fascia"/>
  <xsl:variable name="categorie" select="/vaccinabili/Categoria[@Code != 'TOT']"/>
  <xsl:variable name="totale" select="/vaccinabili/Categoria[@Code = 'TOT'][last()]"/>
  <!-- Counts whose band is none of the table's: in their category only. -->
  <xsl:variable name="fuori" select="$categorie/Fascia[not(@Nome = $fasce/@Code)]"/>
  <xsl:variable name="pazienti" select="sum($categorie/Fascia/@Value)"/>
  <xsl:variable name="bordo">0.4pt solid #7f8a96</xsl:variable>
  <xsl:variable name="intestazione">#dfe6ee</xsl:variable>
  <xsl:variable name="barra">#3f6289</xsl:variable>

  <xsl:template match="/">
    <xsl:apply-templates select="vaccinabili"/>
  </xsl:template>

  <xsl:template match="vaccinabili">
    <fo:root font-family="DejaVu Sans" font-size="9pt" language="it">
      <fo:layout-master-set>
        <fo:simple-page-master master-name="A4" page-height="297mm" page-width="210mm"
            margin-top="12mm" margin-bottom="10mm" margin-left="15mm" margin-right="15mm">
          <fo:region-body margin-top="12mm" margin-bottom="14mm"/>
          <fo:region-before extent="10mm"/>
          <fo:region-after extent="10mm"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="A4" id="vaccinabili">
        <fo:static-content flow-name="xsl-region-before">
          <fo:block font-size="7.5pt" color="#4a5560" border-bottom="{$bordo}" padding-bottom="1mm"
              text-align-last="justify">
            <xsl:text>Pazienti vaccinabili – vaccinazioni </xsl:text>
            <xsl:value-of select="normalize-space(Campagna)"/>
            <fo:leader leader-pattern="space"/>
            <xsl:text>Dott. </xsl:text>
            <xsl:call-template name="testo">
              <xsl:with-param name="testo" select="concat(MedicoNome, ' ', MedicoCognome)"/>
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
              <xsl:with-param name="data" select="Stampato"/>
            </xsl:call-template>
            <fo:leader leader-pattern="space"/>
            <xsl:text>Pagina </xsl:text>
            <fo:page-number/>
            <xsl:text> di </xsl:text>
            <fo:page-number-citation-last ref-id="vaccinabili"/>
          </fo:block>
        </fo:static-content>
        <fo:flow flow-name="xsl-region-body">
          <xsl:call-template name="testata"/>
          <xsl:call-template name="tabella"/>
          <xsl:choose>
            <xsl:when test="$pazienti &gt; 0 and $fasce">
              <xsl:call-template name="grafico"/>
            </xsl:when>
            <xsl:when test="$pazienti = 0">
              <fo:block space-before="6mm" font-style="italic">
                <xsl:text>Nessun paziente vaccinabile tra gli assistiti.</xsl:text>
              </fo:block>
            </xsl:when>
          </xsl:choose>
        </fo:flow>
      </fo:page-sequence>
    </fo:root>
  </xsl:template>

  <!-- The campaign, the doctor, the eligible patients and, of them, those
       vaccinated in the period and those still to vaccinate. -->
  <xsl:template name="testata">
    <fo:block font-size="15pt" font-weight="bold" color="#1f3650" space-after="1mm">
      <xsl:text>Pazienti vaccinabili – vaccinazioni </xsl:text>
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
      <xsl:text>Pazienti vaccinabili: </xsl:text>
      <fo:inline font-weight="bold">
        <xsl:value-of select="$pazienti"/>
      </fo:inline>
      <xsl:if test="Vaccinati">
        <xsl:text> – vaccinati: </xsl:text>
        <fo:inline font-weight="bold">
          <xsl:value-of select="normalize-space(Vaccinati)"/>
        </fo:inline>
        <xsl:text> – da vaccinare: </xsl:text>
        <fo:inline font-weight="bold">
          <xsl:value-of select="normalize-space(DaVaccinare)"/>
        </fo:inline>
      </xsl:if>
    </fo:block>
  </xsl:template>

  <!-- A row per category and a column per band, with the totals. -->
  <xsl:template name="tabella">
    <fo:block keep-with-next.within-page="always" space-after="1.5mm" font-size="10.5pt"
        font-weight="bold" color="#1f3650">
      <xsl:text>Pazienti per categoria e fascia d'età</xsl:text>
    </fo:block>
    <fo:table table-layout="fixed" width="100%" border-collapse="collapse" font-size="7.5pt"
        border="{$bordo}">
      <fo:table-column column-width="proportional-column-width(4.2)"/>
      <xsl:for-each select="$fasce">
        <fo:table-column column-width="proportional-column-width(1)"/>
      </xsl:for-each>
      <xsl:if test="$fuori">
        <fo:table-column column-width="proportional-column-width(1)"/>
      </xsl:if>
      <fo:table-column column-width="proportional-column-width(1.2)"/>
      <fo:table-header>
        <fo:table-row background-color="{$intestazione}" font-weight="bold" font-size="7pt">
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Categoria</xsl:with-param>
            <xsl:with-param name="allinea">start</xsl:with-param>
          </xsl:call-template>
          <xsl:for-each select="$fasce">
            <xsl:call-template name="cella">
              <xsl:with-param name="testo" select="@Desc"/>
            </xsl:call-template>
          </xsl:for-each>
          <xsl:if test="$fuori">
            <xsl:call-template name="cella">
              <xsl:with-param name="testo">Senza fascia</xsl:with-param>
            </xsl:call-template>
          </xsl:if>
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Totale</xsl:with-param>
          </xsl:call-template>
        </fo:table-row>
      </fo:table-header>
      <fo:table-body>
        <xsl:for-each select="$categorie">
          <xsl:variable name="categoria" select="."/>
          <fo:table-row keep-together.within-page="always">
            <fo:table-cell border="{$bordo}" padding="0.8mm">
              <fo:block>
                <fo:inline font-weight="bold">
                  <xsl:call-template name="testo">
                    <xsl:with-param name="testo" select="@Code"/>
                    <xsl:with-param name="massimo" select="10"/>
                    <xsl:with-param name="parola" select="10"/>
                  </xsl:call-template>
                </fo:inline>
                <xsl:if test="string(@Code) != '' and string(@Nome) != ''">
                  <xsl:text> – </xsl:text>
                </xsl:if>
                <xsl:call-template name="testo">
                  <xsl:with-param name="testo" select="@Nome"/>
                  <xsl:with-param name="massimo" select="70"/>
                  <xsl:with-param name="parola" select="16"/>
                </xsl:call-template>
                <xsl:if test="string(@Code) = '' and string(@Nome) = ''">
                  <fo:inline font-style="italic">senza categoria</fo:inline>
                </xsl:if>
              </fo:block>
            </fo:table-cell>
            <xsl:for-each select="$fasce">
              <xsl:call-template name="cella">
                <xsl:with-param name="testo"
                    select="sum($categoria/Fascia[@Nome = current()/@Code]/@Value)"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="$fuori">
              <xsl:call-template name="cella">
                <xsl:with-param name="testo"
                    select="sum(Fascia[not(@Nome = $fasce/@Code)]/@Value)"/>
              </xsl:call-template>
            </xsl:if>
            <xsl:call-template name="cella">
              <xsl:with-param name="testo" select="sum(Fascia/@Value)"/>
              <xsl:with-param name="grassetto" select="true()"/>
            </xsl:call-template>
          </fo:table-row>
        </xsl:for-each>
        <!-- The totals the program counted per band, then the patients of
             no band of the table, then every patient. -->
        <fo:table-row background-color="{$intestazione}" font-weight="bold">
          <xsl:call-template name="cella">
            <xsl:with-param name="testo">Totale</xsl:with-param>
            <xsl:with-param name="allinea">start</xsl:with-param>
          </xsl:call-template>
          <xsl:for-each select="$fasce">
            <xsl:call-template name="cella">
              <xsl:with-param name="testo"
                  select="sum($totale/Fascia[@Nome = current()/@Code]/@Value)"/>
            </xsl:call-template>
          </xsl:for-each>
          <xsl:if test="$fuori">
            <xsl:call-template name="cella">
              <xsl:with-param name="testo" select="sum($fuori/@Value)"/>
            </xsl:call-template>
          </xsl:if>
          <xsl:call-template name="cella">
            <xsl:with-param name="testo" select="$pazienti"/>
          </xsl:call-template>
        </fo:table-row>
      </fo:table-body>
    </fo:table>
  </xsl:template>

  <xsl:template name="cella">
    <xsl:param name="testo"/>
    <xsl:param name="allinea">center</xsl:param>
    <xsl:param name="grassetto" select="false()"/>
    <fo:table-cell border="{$bordo}" padding="0.8mm" display-align="center">
      <fo:block text-align="{$allinea}">
        <xsl:if test="$grassetto">
          <xsl:attribute name="font-weight">bold</xsl:attribute>
        </xsl:if>
        <!-- A count of 0 is printed lighter, so the counts stand out. -->
        <xsl:if test="string($testo) = '0'">
          <xsl:attribute name="color">#9aa3ad</xsl:attribute>
        </xsl:if>
        <xsl:value-of select="$testo"/>
      </fo:block>
    </fo:table-cell>
  </xsl:template>

  <!--
    The eligible patients per band, as bars. The drawing is 180 by 70 units
    (1 unit = 1 mm): bars stand on the line at y = 50, the tallest 45 high,
    its count above it and the band's label slanted below.
  -->
  <xsl:template name="grafico">
    <xsl:variable name="n" select="count($fasce)"/>
    <xsl:variable name="passo" select="170 div $n"/>
    <xsl:variable name="massimo">
      <xsl:for-each select="$fasce">
        <xsl:sort select="sum($totale/Fascia[@Nome = current()/@Code]/@Value)"
            data-type="number" order="descending"/>
        <xsl:if test="position() = 1">
          <xsl:value-of select="sum($totale/Fascia[@Nome = current()/@Code]/@Value)"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <fo:block keep-with-next.within-page="always" space-before="6mm" font-size="8.5pt"
        font-weight="bold" color="#1f3650">
      <xsl:text>Pazienti vaccinabili per fascia d'età</xsl:text>
    </fo:block>
    <fo:block space-before="1mm" space-after="2mm">
      <fo:instream-foreign-object content-width="180mm" content-height="70mm">
        <svg:svg width="180mm" height="70mm" viewBox="0 0 180 70">
          <svg:line x1="8" y1="50" x2="178" y2="50" stroke="#4a5560" stroke-width="0.3"/>
          <xsl:for-each select="$fasce">
            <xsl:variable name="valore"
                select="sum($totale/Fascia[@Nome = current()/@Code]/@Value)"/>
            <xsl:variable name="altezza">
              <xsl:choose>
                <xsl:when test="$massimo &gt; 0">
                  <xsl:value-of select="45 * $valore div $massimo"/>
                </xsl:when>
                <xsl:otherwise>0</xsl:otherwise>
              </xsl:choose>
            </xsl:variable>
            <xsl:variable name="centro" select="8 + $passo * (position() - 0.5)"/>
            <svg:rect x="{$centro - $passo * 0.3}" y="{50 - $altezza}" width="{$passo * 0.6}"
                height="{$altezza}" fill="{$barra}"/>
            <svg:text x="{$centro}" y="{49 - $altezza}" text-anchor="middle"
                font-family="DejaVu Sans" font-size="3" fill="#1f3650">
              <xsl:value-of select="$valore"/>
            </svg:text>
            <svg:text x="{$centro}" y="53.5" text-anchor="end" font-family="DejaVu Sans"
                font-size="2.8" fill="#333333" transform="rotate(-35 {$centro} 53.5)">
              <xsl:value-of select="@Desc"/>
            </svg:text>
          </xsl:for-each>
        </svg:svg>
      </fo:instream-foreign-object>
    </fo:block>
  </xsl:template>

</xsl:stylesheet>
