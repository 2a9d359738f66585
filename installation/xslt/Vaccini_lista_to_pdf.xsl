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
  row repeated on every page. Every page ends with the print date and
  "Pagina n di m".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format">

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
            <xsl:value-of select="Dal"/>
            <xsl:text> al </xsl:text>
            <xsl:value-of select="Al"/>
            <fo:leader leader-pattern="space"/>
            <xsl:text>Dott. </xsl:text>
            <xsl:value-of select="concat(MedicoNome, ' ', MedicoCognome)"/>
          </fo:block>
        </fo:static-content>
        <fo:static-content flow-name="xsl-region-after">
          <fo:block font-size="7.5pt" color="#4a5560" border-top="{$bordo}" padding-top="1mm"
              text-align-last="justify">
            <xsl:text>Stampato il </xsl:text>
            <xsl:value-of select="Stampato"/>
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
      <xsl:text>Riepilogo vaccinazioni </xsl:text>
      <xsl:value-of select="normalize-space(Campagna)"/>
    </fo:block>
    <fo:block font-size="9.5pt" space-after="0.6mm">
      <xsl:text>Medico: </xsl:text>
      <fo:inline font-weight="bold">
        <xsl:value-of select="concat(MedicoNome, ' ', MedicoCognome)"/>
      </fo:inline>
      <xsl:text> – codice fiscale </xsl:text>
      <xsl:value-of select="MedicoCF"/>
    </fo:block>
    <fo:block font-size="9.5pt" space-after="0.6mm">
      <xsl:text>Periodo: dal </xsl:text>
      <xsl:value-of select="Dal"/>
      <xsl:text> al </xsl:text>
      <xsl:value-of select="Al"/>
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

  <xsl:template match="Vaccino">
    <fo:table-row keep-together.within-page="always">
      <xsl:if test="position() mod 2 = 0">
        <xsl:attribute name="background-color"><xsl:value-of select="$alterna"/></xsl:attribute>
      </xsl:if>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="position()"/><xsl:with-param name="allinea">end</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="Data"/></xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="normalize-space(concat(Cognome, ' ', Nome))"/>
        <xsl:with-param name="parola">24</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="CodiceFiscale"/></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="Sesso"/><xsl:with-param name="allinea">center</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="DataNascita"/></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="Eta"/><xsl:with-param name="allinea">end</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Farmaco"/>
        <xsl:with-param name="parola">16</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="Minsan"/><xsl:with-param name="parola">9</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="numero_lotto"/><xsl:with-param name="parola">10</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="data_scadenza_lotto"/></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="Dose"/><xsl:with-param name="allinea">center</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="Categoria"/><xsl:with-param name="parola">5</xsl:with-param></xsl:call-template>
      <xsl:call-template name="dato">
        <xsl:with-param name="testo" select="Nota"/>
        <xsl:with-param name="parola">14</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="dato"><xsl:with-param name="testo" select="CodiceFiscalePrescrittore"/></xsl:call-template>
    </fo:table-row>
  </xsl:template>

  <xsl:template name="titolo">
    <xsl:param name="testo"/>
    <fo:table-cell border="{$bordo}" padding="0.7mm" display-align="center">
      <fo:block><xsl:value-of select="$testo"/></fo:block>
    </fo:table-cell>
  </xsl:template>

  <!--
    A value in its cell. A run of more than `parola` characters without a
    blank (a long lot or a note typed without spaces) gets a break
    opportunity every `parola` characters, so that it wraps inside its
    column instead of running over the next one.
  -->
  <xsl:template name="dato">
    <xsl:param name="testo"/>
    <xsl:param name="allinea">start</xsl:param>
    <xsl:param name="parola">16</xsl:param>
    <fo:table-cell border="{$bordo}" padding="0.7mm">
      <fo:block text-align="{$allinea}">
        <xsl:call-template name="spezzabile">
          <xsl:with-param name="testo" select="string($testo)"/>
          <xsl:with-param name="lunghezza" select="$parola"/>
        </xsl:call-template>
      </fo:block>
    </fo:table-cell>
  </xsl:template>

  <xsl:template name="spezzabile">
    <xsl:param name="testo"/>
    <xsl:param name="lunghezza"/>
    <xsl:choose>
      <xsl:when test="contains($testo, ' ')">
        <xsl:call-template name="parola">
          <xsl:with-param name="parola" select="substring-before($testo, ' ')"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
        <xsl:text> </xsl:text>
        <xsl:call-template name="spezzabile">
          <xsl:with-param name="testo" select="substring-after($testo, ' ')"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="parola">
          <xsl:with-param name="parola" select="$testo"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="parola">
    <xsl:param name="parola"/>
    <xsl:param name="lunghezza"/>
    <xsl:choose>
      <xsl:when test="string-length($parola) &gt; $lunghezza">
        <xsl:value-of select="substring($parola, 1, $lunghezza)"/>
        <xsl:text>&#x200B;</xsl:text>
        <xsl:call-template name="parola">
          <xsl:with-param name="parola" select="substring($parola, $lunghezza + 1)"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$parola"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
