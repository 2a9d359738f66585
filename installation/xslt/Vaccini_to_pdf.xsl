<?xml version="1.0" encoding="UTF-8"?>
<!--
  The vaccination summary of a campaign counted by category and age band,
  as XSL-FO: an A4 document for the ASL.

  Input: <vaccinazioni> with <Fasce> (the bands: Code, Desc), the header
  (Stampato, Campagna, MedicoCF, MedicoNome, MedicoCognome, Dal, Al) and one
  <Tipo Code Nome Minsan Farmaco> per vaccine and drug, holding
  <Categoria Nome Code> with <Fascia Nome Value> (the count of a band).

  Output: a heading with the campaign, the doctor and the period; per
  vaccine and drug a table with a row per category and a column per band,
  row, column and grand totals, and under it a bar chart of the
  vaccinations per band, drawn here as SVG. A drug's table and chart stay
  on one page: a drug that does not fit in what is left of a page starts
  the next one, and a table longer than a page goes on over the next under
  the drug's heading again, marked "(segue)". Dates print as dd/mm/yyyy,
  and every page ends with the print date and "Pagina n di m".

  Texts that come from the host (the drug, its codes, the categories, the
  doctor) are cut to what fits where they print, ending in "…", and a run
  without blanks longer than its column gets break opportunities, so that
  no text runs over the counts beside it.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format"
    xmlns:svg="http://www.w3.org/2000/svg">

  <xsl:include href="Testi_pdf.xsl"/>

  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:variable name="fasce" select="/vaccinazioni/Fasce/Fascia"/>
  <xsl:variable name="bordo">0.4pt solid #7f8a96</xsl:variable>
  <xsl:variable name="intestazione">#dfe6ee</xsl:variable>
  <xsl:variable name="barra">#3f6289</xsl:variable>

  <xsl:template match="/">
    <xsl:apply-templates select="vaccinazioni"/>
  </xsl:template>

  <xsl:template match="vaccinazioni">
    <fo:root font-family="DejaVu Sans" font-size="9pt" language="it">
      <fo:layout-master-set>
        <fo:simple-page-master master-name="A4" page-height="297mm" page-width="210mm"
            margin-top="12mm" margin-bottom="10mm" margin-left="15mm" margin-right="15mm">
          <fo:region-body margin-top="12mm" margin-bottom="14mm"/>
          <fo:region-before extent="10mm"/>
          <fo:region-after extent="10mm"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="A4" id="riepilogo">
        <fo:static-content flow-name="xsl-region-before">
          <fo:block font-size="7.5pt" color="#4a5560" border-bottom="{$bordo}" padding-bottom="1mm"
              text-align-last="justify">
            <xsl:text>Riepilogo vaccinazioni </xsl:text>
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
            <fo:page-number-citation-last ref-id="riepilogo"/>
          </fo:block>
        </fo:static-content>
        <fo:flow flow-name="xsl-region-body">
          <xsl:call-template name="testata"/>
          <xsl:choose>
            <xsl:when test="Tipo">
              <xsl:apply-templates select="Tipo"/>
            </xsl:when>
            <xsl:otherwise>
              <fo:block space-before="8mm" font-style="italic">
                <xsl:text>Nessuna vaccinazione eseguita nel periodo.</xsl:text>
              </fo:block>
            </xsl:otherwise>
          </xsl:choose>
        </fo:flow>
      </fo:page-sequence>
    </fo:root>
  </xsl:template>

  <!-- The campaign, the doctor, the period and the number of vaccinations. -->
  <xsl:template name="testata">
    <fo:block font-size="15pt" font-weight="bold" color="#1f3650" space-after="1mm">
      <xsl:text>Riepilogo vaccinazioni </xsl:text>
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
    <fo:block font-size="9.5pt" space-after="0.6mm">
      <xsl:text>Periodo: dal </xsl:text>
      <xsl:call-template name="data">
        <xsl:with-param name="data" select="Dal"/>
      </xsl:call-template>
      <xsl:text> al </xsl:text>
      <xsl:call-template name="data">
        <xsl:with-param name="data" select="Al"/>
      </xsl:call-template>
    </fo:block>
    <fo:block font-size="9.5pt" space-after="4mm">
      <xsl:text>Vaccinazioni eseguite: </xsl:text>
      <fo:inline font-weight="bold">
        <xsl:value-of select="sum(Tipo/Categoria/Fascia/@Value)"/>
      </fo:inline>
    </fo:block>
  </xsl:template>

  <!--
    One vaccine and drug: its table and its chart, kept on one page when
    they fit on one (a keep of some strength, not "always", so that a drug
    longer than a page still breaks instead of running off it). The drug's
    heading is the first row of the table's header, repeated on every page
    the table reaches; there it retrieves the marker of the first row that
    page holds, empty for the first row and "(segue)" for any other.
  -->
  <xsl:template match="Tipo">
    <xsl:variable name="tipo" select="."/>
    <!-- Counts whose band is none of the table's, shown in a column of their own. -->
    <xsl:variable name="fuori" select="Categoria/Fascia[not(@Nome = $fasce/@Code)]"/>
    <fo:block keep-together.within-page="5" space-before="5mm">
      <fo:table table-layout="fixed" width="100%" border-collapse="collapse" font-size="7.5pt">
        <fo:table-column column-width="proportional-column-width(4.2)"/>
        <xsl:for-each select="$fasce">
          <fo:table-column column-width="proportional-column-width(1)"/>
        </xsl:for-each>
        <xsl:if test="$fuori">
          <fo:table-column column-width="proportional-column-width(1)"/>
        </xsl:if>
        <fo:table-column column-width="proportional-column-width(1.2)"/>
        <fo:table-header>
          <fo:table-row>
            <fo:table-cell number-columns-spanned="{count($fasce) + count($fuori[1]) + 2}"
                padding-bottom="2mm">
              <fo:block space-after="1.5mm" font-size="10.5pt" font-weight="bold"
                  color="#1f3650">
                <xsl:text>Farmaco: </xsl:text>
                <xsl:call-template name="testo">
                  <xsl:with-param name="testo" select="@Farmaco"/>
                  <xsl:with-param name="massimo" select="80"/>
                  <xsl:with-param name="parola" select="40"/>
                </xsl:call-template>
                <xsl:text> </xsl:text>
                <fo:retrieve-table-marker retrieve-class-name="segue"
                    retrieve-position-within-table="first-starting"
                    retrieve-boundary-within-table="table-fragment"/>
              </fo:block>
              <fo:block font-size="8.5pt" color="#333333">
                <xsl:text>Codice vaccino </xsl:text>
                <xsl:call-template name="testo">
                  <xsl:with-param name="testo" select="@Nome"/>
                  <xsl:with-param name="massimo" select="20"/>
                  <xsl:with-param name="parola" select="20"/>
                </xsl:call-template>
                <xsl:text> – Minsan </xsl:text>
                <xsl:call-template name="testo">
                  <xsl:with-param name="testo" select="@Minsan"/>
                  <xsl:with-param name="massimo" select="20"/>
                  <xsl:with-param name="parola" select="20"/>
                </xsl:call-template>
              </fo:block>
            </fo:table-cell>
          </fo:table-row>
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
          <xsl:for-each select="Categoria">
            <xsl:variable name="categoria" select="."/>
            <fo:table-row keep-together.within-page="always">
              <fo:table-cell border="{$bordo}" padding="0.8mm">
                <xsl:call-template name="segue"/>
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
          <!-- The totals never start a page alone. -->
          <fo:table-row background-color="{$intestazione}" font-weight="bold"
              keep-with-previous.within-page="always">
            <xsl:call-template name="cella">
              <xsl:with-param name="testo">Totale</xsl:with-param>
              <xsl:with-param name="allinea">start</xsl:with-param>
            </xsl:call-template>
            <xsl:for-each select="$fasce">
              <xsl:call-template name="cella">
                <xsl:with-param name="testo"
                    select="sum($tipo/Categoria/Fascia[@Nome = current()/@Code]/@Value)"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="$fuori">
              <xsl:call-template name="cella">
                <xsl:with-param name="testo" select="sum($fuori/@Value)"/>
              </xsl:call-template>
            </xsl:if>
            <xsl:call-template name="cella">
              <xsl:with-param name="testo" select="sum(Categoria/Fascia/@Value)"/>
            </xsl:call-template>
          </fo:table-row>
        </fo:table-body>
      </fo:table>
      <xsl:if test="$fasce">
        <xsl:call-template name="grafico">
          <xsl:with-param name="tipo" select="$tipo"/>
        </xsl:call-template>
      </xsl:if>
    </fo:block>
  </xsl:template>

  <!--
    The marker the drug's heading retrieves on a page where the table goes
    on: empty in the first row, "(segue)" in the others. Markers come first
    in a cell.
  -->
  <xsl:template name="segue">
    <fo:marker marker-class-name="segue">
      <xsl:if test="position() &gt; 1">
        <fo:inline>(segue)</fo:inline>
      </xsl:if>
    </fo:marker>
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
    The vaccinations of one vaccine per band, as bars. The drawing is 180 by
    70 units (1 unit = 1 mm): bars stand on the line at y = 50, the tallest
    45 high, its count above it and the band's label slanted below.
  -->
  <xsl:template name="grafico">
    <xsl:param name="tipo"/>
    <xsl:variable name="n" select="count($fasce)"/>
    <xsl:variable name="passo" select="170 div $n"/>
    <xsl:variable name="massimo">
      <xsl:for-each select="$fasce">
        <xsl:sort select="sum($tipo/Categoria/Fascia[@Nome = current()/@Code]/@Value)"
            data-type="number" order="descending"/>
        <xsl:if test="position() = 1">
          <xsl:value-of select="sum($tipo/Categoria/Fascia[@Nome = current()/@Code]/@Value)"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <!-- The chart stays with the table's last rows. -->
    <fo:block keep-with-previous.within-page="always" keep-with-next.within-page="always"
        space-before="4mm" font-size="8.5pt" font-weight="bold" color="#1f3650">
      <xsl:text>Vaccinazioni per fascia d'età – </xsl:text>
      <xsl:call-template name="testo">
        <xsl:with-param name="testo" select="$tipo/@Farmaco"/>
        <xsl:with-param name="massimo" select="80"/>
        <xsl:with-param name="parola" select="40"/>
      </xsl:call-template>
    </fo:block>
    <fo:block space-before="1mm" space-after="2mm">
      <fo:instream-foreign-object content-width="180mm" content-height="70mm">
        <svg:svg width="180mm" height="70mm" viewBox="0 0 180 70">
          <svg:line x1="8" y1="50" x2="178" y2="50" stroke="#4a5560" stroke-width="0.3"/>
          <xsl:for-each select="$fasce">
            <xsl:variable name="valore"
                select="sum($tipo/Categoria/Fascia[@Nome = current()/@Code]/@Value)"/>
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
