<?xml version="1.0" encoding="UTF-8"?>
<!--
  The list of the vaccinations of a campaign, as XSL-FO: an A4 landscape
  document for the ASL.

  Input: <vaccinazioni> with the header (Stampato, Campagna, MedicoCF,
  MedicoNome, MedicoCognome, Dal, Al) and one <Vaccino> per vaccination,
  holding the fields of the vaccination as elements (Data, CodiceFiscale,
  Cognome, Nome, Sesso, DataNascita, Eta, Categoria, Minsan, Farmaco,
  numero_lotto, data_scadenza_lotto, Dose, Nota, CodiceFiscalePrescrittore...).

  Output: a heading with the campaign, the doctor and the period, then one
  table row per vaccination, in the order of the document, under a header
  row repeated on every page. The title and the running header name the
  same thing, "Elenco vaccinazioni" of the campaign. Dates print as
  dd/mm/yyyy, and every page ends with the print date and "Pagina n di m".

  Texts that come from the host are cut to a few lines of their column,
  ending in "…", and a run without blanks longer than its column gets
  break opportunities, so that no text runs over the cells beside it.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format">

  <xsl:include href="Testi_pdf.xsl"/>

  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:variable name="bordo">0.4pt solid #7f8a96</xsl:variable>
  <xsl:variable name="intestazione">#dfe6ee</xsl:variable>
  <xsl:variable name="alterna">#f3f6f9</xsl:variable>

  <xsl:template match="/">
    <xsl:apply-templates select="vaccinazioni"/>
  </xsl:template>

  <xsl:template match="vaccinazioni">
    <fo:root font-family="DejaVu Sans" font-size="9pt" language="it">
      <fo:layout-master-set>
        <fo:simple-page-master master-name="A4-orizzontale" page-height="210mm"
            page-width="297mm" margin-top="10mm" margin-bottom="8mm" margin-left="12mm"
            margin-right="12mm">
          <fo:region-body margin-top="11mm" margin-bottom="12mm"/>
          <fo:region-before extent="9mm"/>
          <fo:region-after extent="9mm"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="A4-orizzontale" id="elenco">
        <fo:static-content flow-name="xsl-region-before">
          <fo:block font-size="7.5pt" color="#4a5560" border-bottom="{$bordo}" padding-bottom="1mm"
              text-align-last="justify">
            <xsl:text>Elenco vaccinazioni </xsl:text>
            <xsl:value-of select="normalize-space(Campagna)"/>
            <xsl:text> – dal </xsl:text>
            <xsl:call-template name="data">
              <xsl:with-param name="data" select="Dal"/>
            </xsl:call-template>
            <xsl:text> al </xsl:text>
            <xsl:call-template name="data">
              <xsl:with-param name="data" select="Al"/>
            </xsl:call-template>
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
            <fo:page-number-citation-last ref-id="elenco"/>
          </fo:block>
        </fo:static-content>
        <fo:flow flow-name="xsl-region-body">
          <xsl:call-template name="testata"/>
          <xsl:choose>
            <xsl:when test="Vaccino">
              <xsl:call-template name="tabella"/>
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

  <xsl:template name="testata">
    <fo:block font-size="15pt" font-weight="bold" color="#1f3650" space-after="1mm">
      <xsl:text>Elenco vaccinazioni </xsl:text>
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
        <xsl:value-of select="count(Vaccino)"/>
      </fo:inline>
    </fo:block>
  </xsl:template>

  <!-- Column titles and widths in millimetres: 273 in all, the page's width. -->
  <xsl:template name="tabella">
    <fo:table table-layout="fixed" width="273mm" border-collapse="collapse"
        font-family="DejaVu Sans Condensed" font-size="7pt" border="{$bordo}">
      <fo:table-column column-width="8mm"/>
      <fo:table-column column-width="16mm"/>
      <fo:table-column column-width="34mm"/>
      <fo:table-column column-width="29mm"/>
      <fo:table-column column-width="5mm"/>
      <fo:table-column column-width="16mm"/>
      <fo:table-column column-width="7mm"/>
      <fo:table-column column-width="28mm"/>
      <fo:table-column column-width="17mm"/>
      <fo:table-column column-width="24mm"/>
      <fo:table-column column-width="16mm"/>
      <fo:table-column column-width="8mm"/>
      <fo:table-column column-width="10mm"/>
      <fo:table-column column-width="26mm"/>
      <fo:table-column column-width="29mm"/>
      <fo:table-header>
        <fo:table-row background-color="{$intestazione}" font-weight="bold">
          <xsl:call-template name="titolo"><xsl:with-param name="testo">N.</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Data</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Paziente</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Codice fiscale</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">S.</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Nato il</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Età</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Farmaco</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Minsan</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Lotto</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Scadenza</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Dose</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Cat.</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Nota</xsl:with-param></xsl:call-template>
          <xsl:call-template name="titolo"><xsl:with-param name="testo">Eseguita da (CF)</xsl:with-param></xsl:call-template>
        </fo:table-row>
      </fo:table-header>
      <fo:table-body>
        <xsl:apply-templates select="Vaccino"/>
      </fo:table-body>
    </fo:table>
  </xsl:template>

  <!--
    A row per vaccination. Each text of the host has, beside its column's
    width, the most characters it may print (`massimo`, about three lines
    of capitals for names, drugs and notes, one or two for codes) and the
    longest run without a break (`parola`, a run of the widest capitals
    the column holds). A fiscal code has runs of 16 so that a whole one is
    never broken and can be searched.
  -->
  <xsl:template match="Vaccino">
    <fo:table-row keep-together.within-page="always">
      <xsl:if test="position() mod 2 = 0">
        <xsl:attribute name="background-color"><xsl:value-of select="$alterna"/></xsl:attribute>
      </xsl:if>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="position()"/>
        <xsl:with-param name="allinea">end</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="data-in-cella">
        <xsl:with-param name="data" select="Data"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="concat(Cognome, ' ', Nome)"/>
        <xsl:with-param name="massimo" select="60"/>
        <xsl:with-param name="parola" select="14"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="CodiceFiscale"/>
        <xsl:with-param name="massimo" select="32"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Sesso"/>
        <xsl:with-param name="allinea">center</xsl:with-param>
        <xsl:with-param name="massimo" select="2"/>
        <xsl:with-param name="parola" select="1"/>
      </xsl:call-template>
      <xsl:call-template name="data-in-cella">
        <xsl:with-param name="data" select="DataNascita"/>
      </xsl:call-template>
      <!-- An age counted from no birth date means nothing: empty, as the date. -->
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Eta[normalize-space(../DataNascita) != '']"/>
        <xsl:with-param name="allinea">end</xsl:with-param>
        <xsl:with-param name="massimo" select="6"/>
        <xsl:with-param name="parola" select="3"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Farmaco"/>
        <xsl:with-param name="massimo" select="50"/>
        <xsl:with-param name="parola" select="12"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Minsan"/>
        <xsl:with-param name="massimo" select="18"/>
        <xsl:with-param name="parola" select="9"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="numero_lotto"/>
        <xsl:with-param name="massimo" select="28"/>
        <xsl:with-param name="parola" select="10"/>
      </xsl:call-template>
      <xsl:call-template name="data-in-cella">
        <xsl:with-param name="data" select="data_scadenza_lotto"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Dose"/>
        <xsl:with-param name="allinea">center</xsl:with-param>
        <xsl:with-param name="massimo" select="6"/>
        <xsl:with-param name="parola" select="3"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Categoria"/>
        <xsl:with-param name="massimo" select="8"/>
        <xsl:with-param name="parola" select="3"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Nota"/>
        <xsl:with-param name="massimo" select="48"/>
        <xsl:with-param name="parola" select="11"/>
      </xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="CodiceFiscalePrescrittore"/>
        <xsl:with-param name="massimo" select="32"/>
      </xsl:call-template>
    </fo:table-row>
  </xsl:template>

  <xsl:template name="titolo">
    <xsl:param name="testo"/>
    <fo:table-cell border="{$bordo}" padding="0.7mm" display-align="center">
      <fo:block><xsl:value-of select="$testo"/></fo:block>
    </fo:table-cell>
  </xsl:template>

  <!-- A value in its cell, as the template "testo" prints it. -->
  <xsl:template name="dato">
    <xsl:param name="testo"/>
    <xsl:param name="allinea">start</xsl:param>
    <xsl:param name="massimo" select="16"/>
    <xsl:param name="parola" select="16"/>
    <fo:table-cell border="{$bordo}" padding="0.7mm">
      <fo:block text-align="{$allinea}">
        <xsl:call-template name="testo">
          <xsl:with-param name="testo" select="$testo"/>
          <xsl:with-param name="massimo" select="$massimo"/>
          <xsl:with-param name="parola" select="$parola"/>
        </xsl:call-template>
      </fo:block>
    </fo:table-cell>
  </xsl:template>

  <xsl:template name="data-in-cella">
    <xsl:param name="data"/>
    <fo:table-cell border="{$bordo}" padding="0.7mm">
      <fo:block>
        <xsl:call-template name="data">
          <xsl:with-param name="data" select="$data"/>
        </xsl:call-template>
      </fo:block>
    </fo:table-cell>
  </xsl:template>

</xsl:stylesheet>
